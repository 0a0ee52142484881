/*
 * Reads and writes the project overview: each gcgk row keeps its caption, content and key as
 * attributes, and the list finds a row by its key to read or write that row's content. Every named
 * accessor in the header goes through GetValue or SetValue with a fixed key, and the date is
 * stored in the DATE row as yyyy-MM-dd text.
 */
#include "model/tree/TGCGKItem.h"

#include "model/tree/TDXGCItem.h"
#include "model/tree/TreeNames.h"
#include "platform/util/Utils.h"

namespace jss {

TGCGKItem::TGCGKItem(xml::XmlDocument *document)
    : TQNXmlNode(names::gcgk, document)
{
}

QString TGCGKItem::MC() const
{
    return prop::text(this, attr::mc);
}
void TGCGKItem::SetMC(const QString &value)
{
    prop::setText(this, attr::mc, value);
}
QString TGCGKItem::NR() const
{
    return prop::text(this, attr::nr);
}
void TGCGKItem::SetNR(const QString &value)
{
    prop::setText(this, attr::nr, value);
}
QString TGCGKItem::BL() const
{
    return prop::text(this, attr::bl);
}
void TGCGKItem::SetBL(const QString &value)
{
    prop::setText(this, attr::bl, value);
}

TGCGKList::TGCGKList(xml::XmlDocument *document)
    : TQNXmlNode(names::gcgklist, document)
{
}

TDXGCItem *TGCGKList::GetDXGCItem() const
{
    return ancestor<TDXGCItem>(this);
}

// Scans the rows in child order and returns the first whose key matches, so a later row with the
// same key is never reached. A child of another class gives a nil row and is skipped; an empty
// list or no match returns -1.
int TGCGKList::IndexOfKey(const QString &key) const
{
    for (int i = 0, n = childCount(); i < n; ++i)
        if (TGCGKItem *row = GetItem(i); row && sameName(row->BL(), key))
            return i;
    return -1;
}

QString TGCGKList::GetValue(const QString &key) const
{
    // The index -1 for a missing key goes straight to GetItem, which gives nil outside the range,
    // so the value reads as an empty string.
    const TGCGKItem *row = GetItem(IndexOfKey(key));
    return row ? row->NR() : QString();
}

void TGCGKList::SetValue(const QString &key, const QString &value)
{
    if (TGCGKItem *row = GetItem(IndexOfKey(key)))
        row->SetNR(value);
}

QDateTime TGCGKList::DYRQ() const
{
    return TextToDate(GetValue(QStringLiteral("DATE")));
}

void TGCGKList::SetDYRQ(const QDateTime &value)
{
    // Only the calendar date is written, so the time of day is lost.
    SetValue(QStringLiteral("DATE"), value.date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace jss
