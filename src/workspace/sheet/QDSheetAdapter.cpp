#include "workspace/sheet/QDSheetAdapter.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TreeNames.h"
#include "model/tree/TypedAttributes.h"
#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"
#include "services/grid/GetColumnValue.h"
#include "services/grid/TGridColProp.h"

#include <algorithm>

namespace jss {

namespace {

// A column that shows one of the stored texts of bills, quota items and lines: the published
// property of that name is the attribute's text, so the cell is read straight from it (and
// formatted as GetColumnValue formats), without the search for a published property on every
// cell of a large sheet.
bool showsStoredText(const TGridColProp &column)
{
    static const QLatin1String names[] = { QLatin1String("BH"), QLatin1String("MC"), QLatin1String("DW"),
        QLatin1String("GS"), QLatin1String("BZ"), QLatin1String("BW"), QLatin1String("DEK") };
    for (const QLatin1String &name : names)
        if (column.xmlAttrName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The properties a line publishes: those shared by bills, quota items and lines, and its real
// quantity. Any other name reads the line's attribute of that name.
bool linePublishes(const QString &name)
{
    static const QLatin1String names[] = { QLatin1String("BH"), QLatin1String("MC"), QLatin1String("DW"),
        QLatin1String("SL"), QLatin1String("GS"), QLatin1String("BZ"), QLatin1String("BW"),
        QLatin1String("IsCalcError"), QLatin1String("RealSL") };
    for (const QLatin1String &n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString formatted(QString text, int decimals)
{
    QString shown;
    if (FormatPlainNumber(text, decimals, shown))
        return shown;
    if (decimals >= 0 && IsNumericText(text))
        text = FormatNumber(decimals, false, SafeStrToFloat(text));
    return text;
}

// The columns that show a quantity: its stored text, or the value the item calculates.
bool showsQuantity(const TGridColProp &column)
{
    return column.xmlAttrName.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0
        || column.xmlAttrName.compare(QLatin1String("RealSL"), Qt::CaseInsensitive) == 0;
}

} // namespace

QDSheetAdapter::QDSheetAdapter(TFBItem *division)
{
    setDivision(division);
}

QDSheetAdapter::~QDSheetAdapter()
{
    detach();
}

void QDSheetAdapter::detach()
{
    if (m_project)
        m_project->removeObserver(this);
    m_project = nullptr;
    m_division = nullptr;
}

void QDSheetAdapter::setDivision(TFBItem *division)
{
    detach();
    m_division = division;
    m_project = TDXGCItem::projectOf(division);
    if (m_project)
        m_project->addObserver(this);
    markStale();
}

void QDSheetAdapter::markStale()
{
    m_stale = true;
    // The items may be going: nothing of them is kept past this point.
    m_rows.clear();
    m_visible.clear();
}

void QDSheetAdapter::tell()
{
    if (m_changed)
        m_changed();
}

bool QDSheetAdapter::shows(const xml::XmlNode *item) const
{
    for (const xml::XmlNode *n = item; n; n = n->parent())
        if (n == m_division)
            return true;
    return false;
}

const std::vector<SheetRow> &QDSheetAdapter::rows()
{
    if (m_stale)
        rebuild();
    return m_rows;
}

const std::vector<int> &QDSheetAdapter::visibleRows()
{
    if (m_stale)
        rebuild();
    return m_visible;
}

void QDSheetAdapter::rebuild()
{
    m_rows.clear();
    m_visible.clear();
    m_stale = false;
    // Read without creating missing lists: showing a division changes nothing in it.
    const TQDList *bills = findList<TQDList>(m_division, names::qdlist);
    for (int b = 0, nb = bills ? bills->childCount() : 0; b < nb; ++b) {
        TQDItem *qd = bills->GetItem(b);
        if (!qd)
            continue;
        const int billRow = int(m_rows.size());
        const bool billOpen = qd->IsExpanded();
        m_rows.push_back({ qd, SheetRowKind::Bill, 0, billOpen, b + 1, -1, 0 });
        m_visible.push_back(billRow);
        const TDEList *quotas = findList<TDEList>(qd, names::delist);
        for (int d = 0, nd = quotas ? quotas->childCount() : 0; d < nd; ++d) {
            TDEItem *de = quotas->GetItem(d);
            if (!de)
                continue;
            const int quotaRow = int(m_rows.size());
            const bool quotaOpen = de->IsExpanded();
            m_rows.push_back({ de, SheetRowKind::Quota, 1, quotaOpen, d + 1, billRow, 0 });
            if (billOpen)
                m_visible.push_back(quotaRow);
            const TGSList *lines = findList<TGSList>(de, names::gslist);
            for (int g = 0, ng = lines ? lines->childCount() : 0; g < ng; ++g) {
                TGSItem *gs = lines->GetItem(g);
                if (!gs)
                    continue;
                if (billOpen && quotaOpen)
                    m_visible.push_back(int(m_rows.size()));
                m_rows.push_back(
                    { gs, SheetRowKind::Line, 2, false, g + 1, quotaRow, int(m_rows.size()) + 1 });
            }
            m_rows[size_t(quotaRow)].end = int(m_rows.size());
        }
        m_rows[size_t(billRow)].end = int(m_rows.size());
    }
}

int QDSheetAdapter::rowOf(const xml::XmlNode *item)
{
    const std::vector<SheetRow> &all = rows();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].item == item)
            return int(i);
    return -1;
}

QString QDSheetAdapter::cellText(int row, const TGridColProp &column)
{
    const std::vector<SheetRow> &all = rows();
    if (row < 0 || size_t(row) >= all.size())
        return QString();
    const SheetRow &r = all[size_t(row)];
    const Reader reader = readerOf(column);
    const bool lineAttribute = m_lineAttribute;
    QString attribute;
    if (reader == Reader::Stored
        || (reader == Reader::Value && lineAttribute && r.kind == SheetRowKind::Line))
        attribute = prop::text(r.item, column.xmlAttrName);
    return readCell(r, column, reader, lineAttribute, attribute);
}

QString QDSheetAdapter::readCell(const SheetRow &row, const TGridColProp &column, Reader reader,
    bool lineAttribute, const QString &attribute)
{
    if (reader == Reader::Value && row.kind == SheetRowKind::Line && lineAttribute)
        reader = Reader::Attribute;
    // A line's quantity and real quantity are both its stored quantity: a plain text that shows
    // without rounding (so reads back as it is written) goes straight into the cell.
    if (reader == Reader::Value && row.kind == SheetRowKind::Line && isQuantityColumn(column)) {
        QString shown;
        if (FormatPlainNumber(prop::textView(row.item, attr::sl), decimalsOf(column), shown))
            return shown;
    }
    switch (reader) {
    case Reader::Number:
        return numberText(row.number);
    case Reader::Blank:
        return QString();
    case Reader::Stored:
    case Reader::Attribute:
        return formatted(attribute, decimalsOf(column));
    case Reader::Value:
        break;
    }
    return GetColumnValue(*row.item, column, decimalsOf(column));
}

const QString &QDSheetAdapter::numberText(int number)
{
    if (number < 0)
        number = 0;
    while (m_numbers.size() <= size_t(number))
        m_numbers.push_back(QString::number(m_numbers.size()));
    return m_numbers[size_t(number)];
}

void QDSheetAdapter::planRow(const std::vector<const TGridColProp *> &columns)
{
    RowPlan plan;
    plan.columns = columns;
    for (const TGridColProp *column : columns) {
        Reader reader = Reader::Blank;
        bool lineAttribute = false;
        int slot = -1;
        if (column) {
            reader = readerOf(*column);
            lineAttribute = m_lineAttribute;
            if (reader == Reader::Stored || (reader == Reader::Value && lineAttribute)) {
                // One slot per name: the pass over the attributes wants distinct names.
                for (size_t k = 0; k < plan.names.size() && slot < 0; ++k)
                    if (prop::sameName(*plan.names[k], column->xmlAttrName))
                        slot = int(k);
                if (slot < 0) {
                    slot = int(plan.names.size());
                    plan.names.push_back(&column->xmlAttrName);
                }
            }
        }
        plan.readers.push_back(reader);
        plan.lineAttribute.push_back(lineAttribute);
        plan.slots.push_back(slot);
    }
    plan.found.resize(plan.names.size());
    m_plan = std::move(plan);
}

void QDSheetAdapter::rowTexts(
    int row, const std::vector<const TGridColProp *> &columns, std::vector<QString> &texts)
{
    const std::vector<SheetRow> &all = rows();
    if (row < 0 || size_t(row) >= all.size()) {
        texts.resize(columns.size());
        std::fill(texts.begin(), texts.end(), QString());
        return;
    }
    rowTexts(all[size_t(row)], columns, texts);
}

void QDSheetAdapter::rowTexts(
    const SheetRow &r, const std::vector<const TGridColProp *> &columns, std::vector<QString> &texts)
{
    texts.resize(columns.size());
    // A plan is good until the columns are forgotten (their objects may be replaced then).
    if (m_plan.columns != columns || m_plan.readers.size() != columns.size())
        planRow(columns);
    if (!m_plan.names.empty())
        prop::indexesOf(r.item, m_plan.names, m_plan.found);
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!columns[c]) {
            texts[c] = QString();
            continue;
        }
        const int slot = m_plan.slots[c];
        const int at = slot < 0 ? -1 : m_plan.found[size_t(slot)];
        texts[c] = readCell(r, *columns[c], m_plan.readers[c], m_plan.lineAttribute[c],
            at < 0 ? QString() : r.item->attributeAt(at).value);
    }
}

QDSheetAdapter::Reader QDSheetAdapter::readerOf(const TGridColProp &column)
{
    // Told once per column and remembered: a large sheet asks for every cell.
    for (const auto &[known, reader, lineAttribute, quantity] : m_readers)
        if (known == &column) {
            m_lineAttribute = lineAttribute;
            return reader;
        }
    Reader reader = Reader::Value;
    if (column.ColID.compare(QLatin1String("xh"), Qt::CaseInsensitive) == 0)
        reader = Reader::Number;
    else if (column.xmlAttrName.isEmpty())
        reader = Reader::Blank;
    else if (showsStoredText(column))
        reader = Reader::Stored;
    m_lineAttribute = reader == Reader::Value && !linePublishes(column.xmlAttrName);
    m_readers.emplace_back(&column, reader, m_lineAttribute, showsQuantity(column));
    return reader;
}

bool QDSheetAdapter::isQuantityColumn(const TGridColProp &column) const
{
    for (const auto &[source, reader, lineAttribute, showsQuantities] : m_readers)
        if (source == &column)
            return showsQuantities;
    return showsQuantity(column);
}

int QDSheetAdapter::decimalsOf(const TGridColProp &column) const
{
    if (column.Decimal < 0)
        return column.Decimal;
    // A quantity holds the decimals of the settings: drawn with more, a rounded 2.47 would read
    // 2.470. The column may still show fewer.
    return isQuantityColumn(column) ? std::min(column.Decimal, QuantityDecimal()) : column.Decimal;
}

QString QDSheetAdapter::cellText(int row, const QString &columnId)
{
    for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it)
        if (*it && (*it)->ColID.compare(columnId, Qt::CaseInsensitive) == 0)
            return cellText(row, **it);
    return QString();
}

void QDSheetAdapter::itemAdded(xml::XmlNode *item)
{
    if (shows(item)) {
        markStale();
        tell();
    }
}

void QDSheetAdapter::itemAboutToBeRemoved(xml::XmlNode *item)
{
    if (!m_division)
        return;
    // The division itself, or something above it, is going.
    for (const xml::XmlNode *n = m_division; n; n = n->parent())
        if (n == item) {
            if (item == m_project)
                m_project = nullptr; // its observers go with it
            detach();
            markStale();
            tell();
            return;
        }
    if (shows(item)) {
        markStale();
        tell();
    }
}

void QDSheetAdapter::itemMoved(xml::XmlNode *item, int)
{
    itemAdded(item);
}

void QDSheetAdapter::attributeChanged(xml::XmlNode *item, const QString &name)
{
    if (!shows(item))
        return;
    // Only the expanded state changes which rows there are; other attributes only texts.
    if (prop::sameName(name, attr::isexpd))
        markStale();
    tell();
}

void QDSheetAdapter::batchEnded()
{
    markStale();
    tell();
}

} // namespace jss
