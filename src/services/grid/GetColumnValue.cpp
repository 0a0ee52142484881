/*
 * Turns an element's published property or attribute into cell text for a column, using either the
 * column's own decimals or given ones.
 */
#include "services/grid/GetColumnValue.h"

#include "model/tree/PublishedProperties.h"
#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"
#include "platform/xml/XmlNode.h"
#include "services/grid/TGridColProp.h"

namespace jss {

QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column)
{
    return GetColumnValue(item, column, column.Decimal);
}

QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column, int decimals)
{
    // An empty xmlAttrName skips the property lookup and reads the attribute with the empty name.
    // FormatPlainNumber has first say; only text it declines is reformatted, and only with
    // non-negative decimals.
    std::optional<QString> property;
    if (!column.xmlAttrName.isEmpty())
        property = PublishedProperty(item, column.xmlAttrName);
    QString text = property ? std::move(*property) : item.attribute(column.xmlAttrName);
    if (QString shown; FormatPlainNumber(text, decimals, shown))
        return shown;
    if (decimals >= 0 && IsNumericText(text))
        text = FormatNumber(decimals, false, SafeStrToFloat(text));
    return text;
}

} // namespace jss
