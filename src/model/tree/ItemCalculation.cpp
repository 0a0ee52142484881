#include "model/tree/ItemCalculation.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/QuantityText.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/util/Conversions.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace jss {

namespace {

StoredFlag flagOf(const xml::XmlNode *item, int at)
{
    if (at < 0)
        return StoredFlag::Other;
    const QString &text = item->attributeAt(at).value;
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

QStringView textAt(const xml::XmlNode *item, int at)
{
    return at >= 0 ? QStringView(item->attributeAt(at).value) : QStringView();
}

template<class Calculation> void keepFormula(Calculation &into, QStringView formula)
{
    into.formulaText = formula.data();
    into.formulaSize = static_cast<std::int32_t>(formula.size());
}

// A first calculation adds the flag and the quantity: room for both at once. The texts stay
// where they are when the attributes move.
void makeRoom(xml::XmlNode *item, int flagAt, int quantityAt)
{
    if (const int missing = (flagAt < 0) + (quantityAt < 0))
        item->reserveAttributes(item->attributeCount() + missing);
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
    prop::indexesOf(line, used, at);
    makeRoom(line, at[2], at[3]);
    into.item = line;
    keepFormula(into, textAt(line, at[0]));
    into.bw = at[1] <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(at[1])
                                                                : LineCalculation::FarBW;
    into.flag = flagOf(line, at[2]);
    readQuantity(line, at[3], into.sl);
}

void readQuota(TDEItem *quota, QuotaCalculation &into)
{
    static const QString *const used[] = { &attr::dw, &attr::srsl, &attr::sl };
    int at[std::size(used)];
    prop::indexesOf(quota, used, at);
    into.item = quota;
    into.factor = UnitFactor(textAt(quota, at[0]));
    // Only a plain number typed counts, so any other text a file may hold there leaves the
    // item to its lines.
    into.hasTyped = ReadFiniteNumber(textAt(quota, at[1]), into.typed);
    readQuantity(quota, at[2], into.sl);
}

void readBill(TQDItem *bill, BillCalculation &into)
{
    static const QString *const used[] = { &attr::gs, &attr::err, &attr::dw, &attr::sl };
    int at[std::size(used)];
    prop::indexesOf(bill, used, at);
    makeRoom(bill, at[1], at[3]);
    into.item = bill;
    keepFormula(into, textAt(bill, at[0]));
    into.flag = flagOf(bill, at[1]);
    into.factor = UnitFactor(textAt(bill, at[2]));
    readQuantity(bill, at[3], into.sl);
}

double calculateLine(TDXGCItem *dx, LineCalculation &line)
{
    TGSItem *item = line.item;
    if (dx && line.bw != -1 && dx->notingPositions())
        dx->NotePosition(
            item, item->attributeAt(line.bw >= 0 ? line.bw : prop::indexOf(item, attr::bw)).value);
    // Without an evaluator, or when nothing is left of the formula, the line is 0 and sound.
    const Expected<double> r
        = dx && dx->prepareFormula(line.formula()) ? dx->evaluateFor(item) : Expected<double>(0.0);
    // A quantity the stored text cannot carry back is an error, stored as 0, not one that
    // silently comes back as 0.
    const double value = r.valueOr(0.0);
    storeFlag(item, line.flag, !r.ok() || !prop::storableQuantity(value));
    return storeQuantity(dx, item, line.sl, prop::storableQuantity(value) ? value : 0.0);
}

void finishQuota(TDXGCItem *dx, QuotaCalculation &quota, double sum)
{
    const double value = (quota.hasTyped ? quota.typed : sum) / quota.factor;
    // Quota items carry the flag only while it is set: files keep their layout.
    if (!prop::storableQuantity(value) || quota.item->IsCalcError())
        quota.item->SetIsCalcError(!prop::storableQuantity(value));
    storeQuantity(dx, quota.item, quota.sl, prop::storableQuantity(value) ? value : 0.0);
}

void calculateBill(TDXGCItem *dx, BillCalculation &bill)
{
    TQDItem *item = bill.item;
    if (dx->notingPositions())
        if (const int i = prop::indexOf(item, attr::bw); i >= 0)
            dx->NotePosition(item, item->attributeAt(i).value);
    // An empty formula goes to the evaluator too, which fails it: a bill without a formula
    // shows as failed, unlike an empty line.
    dx->prepareFormula(bill.formula());
    const Expected<double> r = dx->evaluateFor(item);
    const double value = r.valueOr(0.0) / bill.factor;
    storeFlag(item, bill.flag, !r.ok() || !prop::storableQuantity(value));
    storeQuantity(dx, item, bill.sl, prop::storableQuantity(value) ? value : 0.0);
}

} // namespace jss
