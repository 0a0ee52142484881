#include "model/tree/ItemCalculation.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/QuantityText.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/Conversions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace jss {

namespace {

StoredFlag flagOf(const xml::XmlNode *item, int at)
{
    if (at < 0)
        return StoredFlag::Other;
    const QString &text = item->attributeAt(at).value;
    // Flags read from a file share the texts written: most are told by their address.
    static const QChar *const falseData = prop::booleanText(false).constData();
    if (text.constData() == falseData)
        return StoredFlag::False;
    if (prop::isBooleanText(text, true))
        return StoredFlag::True;
    if (prop::isBooleanText(text, false))
        return StoredFlag::False;
    return StoredFlag::Other;
}

void readQuantity(const xml::XmlNode *item, int at, StoredQuantity &into)
{
    into.known = at >= 0
        && prop::readStoredQuantity(item->attributeAt(at).value, QuantityDecimal(), into.stored, into.read);
}

// The factor of the last unit text met, for items of one kind: those read from a file share
// the texts of the units they repeat. The text is held, so its address stays its own.
class UnitFactors
{
public:
    double at(const xml::XmlNode *item, int at)
    {
        if (at < 0)
            return UnitFactor(QStringView());
        const QString &unit = item->attributeAt(at).value;
        if (unit.constData() != m_unit.constData() || unit.size() != m_unit.size() || unit.isNull()) {
            m_factor = UnitFactor(unit);
            m_unit = unit;
        }
        return m_factor;
    }

private:
    QString m_unit;
    double m_factor = 1;
};

// Where a few names lie among an item's attributes, remembered for the last layouts of
// attribute names met: the items of a project are written alike, so most are looked up by
// comparing the addresses of their names with those of a layout. A layout holds its names,
// so their addresses cannot pass to other texts while it is remembered.
template<size_t N> class LayoutIndexes
{
public:
    explicit LayoutIndexes(const QString *const (&names)[N])
        : m_names(names)
    {
    }

    void find(const xml::XmlNode *item, int (&at)[N])
    {
        const std::vector<xml::XmlAttribute> &list = item->attributes();
        for (const Layout &l : m_layouts)
            if (l.matches(list)) {
                std::copy(std::begin(l.at), std::end(l.at), at);
                return;
            }
        prop::indexesOf(item, m_names, at);
        if (list.size() > maxNames)
            return;
        Layout &l = m_layouts[m_next];
        m_next = (m_next + 1) % std::size(m_layouts);
        l.held.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            l.held.push_back(list[i].name);
            l.names[i] = l.held.back().constData();
            l.sizes[i] = l.held.back().size();
        }
        l.count = list.size();
        std::copy(std::begin(at), std::end(at), l.at);
    }

private:
    static constexpr size_t maxNames = 12;

    struct Layout
    {
        std::vector<QString> held;
        size_t count = std::numeric_limits<size_t>::max();
        const QChar *names[maxNames] {};
        qsizetype sizes[maxNames] {};
        int at[N] {};

        bool matches(const std::vector<xml::XmlAttribute> &list) const
        {
            if (list.size() != count)
                return false;
            for (size_t i = 0; i < count; ++i)
                if (list[i].name.constData() != names[i] || list[i].name.size() != sizes[i])
                    return false;
            return true;
        }
    };

    const QString *const (&m_names)[N];
    Layout m_layouts[2];
    size_t m_next = 0;
};

PositionText positionAt(const xml::XmlNode *item, int at)
{
    PositionText position;
    if (at < 0)
        return position;
    const QString &text = item->attributeAt(at).value;
    if (!text.isEmpty()) {
        position.text = text.constData();
        position.size = static_cast<std::int32_t>(text.size());
        position.hash = VariableIndex::hashOf(text);
    }
    return position;
}

void notePosition(TDXGCItem *dx, const xml::XmlNode *item, const PositionText &bw)
{
    if (dx && bw.text && dx->notingPositions())
        dx->NotePosition(item, bw);
}

QStringView textAt(const xml::XmlNode *item, int at)
{
    return at >= 0 ? QStringView(item->attributeAt(at).value) : QStringView();
}

template<class Calculation> void keepFormula(Calculation &into, QStringView formula)
{
    into.formulaText = formula.data();
    into.formulaSize = static_cast<std::int32_t>(formula.size());
}

// How many of the flag and the quantity an item lacks.
std::uint8_t missingOf(int flagAt, int quantityAt)
{
    return static_cast<std::uint8_t>((flagAt < 0) + (quantityAt < 0));
}

// A first calculation adds the flag and the quantity: room for both at once. The texts stay
// where they are when the attributes move.
template<class Calculation> void makeRoom(Calculation &c)
{
    if (c.missing) {
        c.item->reserveAttributes(c.item->attributeCount() + c.missing);
        c.missing = 0;
    }
}

void storeFlag(xml::XmlNode *item, StoredFlag &flag, bool failed)
{
    const StoredFlag now = failed ? StoredFlag::True : StoredFlag::False;
    if (flag == now)
        return;
    prop::setBooleanAt(item, prop::indexOf(item, attr::err), attr::err, failed);
    flag = now;
}

// Returns the quantity as it now reads.
double storeQuantity(TDXGCItem *dx, xml::XmlNode *item, StoredQuantity &quantity, double value)
{
    if (quantity.known && prop::keepsStoredQuantity(quantity.stored, value))
        return quantity.read;
    const int at = prop::indexOf(item, attr::sl);
    bool changed = false;
    const double read = prop::storeQuantityAt(item, at, attr::sl, value, changed);
    if (changed && dx)
        dx->NoteQuantityChanged();
    readQuantity(item, at >= 0 ? at : prop::indexOf(item, attr::sl), quantity);
    return read;
}

} // namespace

void readLine(TGSItem *line, LineCalculation &into)
{
    // One scan finds every attribute used.
    static const QString *const used[] = { &attr::mc, &attr::bw, &attr::err, &attr::sl };
    int at[std::size(used)];
    thread_local LayoutIndexes layouts(used);
    layouts.find(line, at);
    into.item = line;
    into.missing = missingOf(at[2], at[3]);
    keepFormula(into, textAt(line, at[0]));
    into.bw = positionAt(line, at[1]);
    into.flag = flagOf(line, at[2]);
    readQuantity(line, at[3], into.sl);
}

void readQuota(TDEItem *quota, QuotaCalculation &into)
{
    static const QString *const used[] = { &attr::dw, &attr::srsl, &attr::sl, &attr::bw, &attr::err };
    int at[std::size(used)];
    thread_local LayoutIndexes layouts(used);
    layouts.find(quota, at);
    into.item = quota;
    thread_local UnitFactors factors;
    into.factor = factors.at(quota, at[0]);
    // Only a plain number typed counts, so any other text a file may hold there leaves the
    // item to its lines.
    into.hasTyped = ReadFiniteNumber(textAt(quota, at[1]), into.typed);
    readQuantity(quota, at[2], into.sl);
    into.bw = positionAt(quota, at[3]);
    into.flagged = at[4] >= 0 && TextToBool(quota->attributeAt(at[4]).value);
}

void readBill(TQDItem *bill, BillCalculation &into)
{
    static const QString *const used[] = { &attr::gs, &attr::err, &attr::dw, &attr::sl, &attr::bw };
    int at[std::size(used)];
    thread_local LayoutIndexes layouts(used);
    layouts.find(bill, at);
    into.item = bill;
    into.missing = missingOf(at[1], at[3]);
    keepFormula(into, textAt(bill, at[0]));
    into.flag = flagOf(bill, at[1]);
    thread_local UnitFactors factors;
    into.factor = factors.at(bill, at[2]);
    readQuantity(bill, at[3], into.sl);
    into.bw = positionAt(bill, at[4]);
}

double calculateLine(TDXGCItem *dx, LineCalculation &line)
{
    TGSItem *item = line.item;
    notePosition(dx, item, line.bw);
    // Without an evaluator, or when nothing is left of the formula, the line is 0 and sound.
    const Expected<double> r
        = dx && dx->prepareFormula(line.formula()) ? dx->evaluateFor(item) : Expected<double>(0.0);
    // A quantity the stored text cannot carry back is an error, stored as 0, not one that
    // silently comes back as 0.
    const double value = r.valueOr(0.0);
    makeRoom(line);
    storeFlag(item, line.flag, !r.ok() || !prop::storableQuantity(value));
    return storeQuantity(dx, item, line.sl, prop::storableQuantity(value) ? value : 0.0);
}

void beginQuota(TDXGCItem *dx, const QuotaCalculation &quota)
{
    notePosition(dx, quota.item, quota.bw);
}

void finishQuota(TDXGCItem *dx, QuotaCalculation &quota, double sum)
{
    const double value = (quota.hasTyped ? quota.typed : sum) / quota.factor;
    // Quota items carry the flag only while it is set: files keep their layout.
    const bool failed = !prop::storableQuantity(value);
    if (failed || quota.flagged) {
        quota.item->SetIsCalcError(failed);
        quota.flagged = failed;
    }
    storeQuantity(dx, quota.item, quota.sl, prop::storableQuantity(value) ? value : 0.0);
}

void calculateBill(TDXGCItem *dx, BillCalculation &bill)
{
    TQDItem *item = bill.item;
    notePosition(dx, item, bill.bw);
    // An empty formula goes to the evaluator too, which fails it: a bill without a formula
    // shows as failed, unlike an empty line.
    dx->prepareFormula(bill.formula());
    const Expected<double> r = dx->evaluateFor(item);
    const double value = r.valueOr(0.0) / bill.factor;
    makeRoom(bill);
    storeFlag(item, bill.flag, !r.ok() || !prop::storableQuantity(value));
    storeQuantity(dx, item, bill.sl, prop::storableQuantity(value) ? value : 0.0);
}

} // namespace jss
