#include "services/grid/GetColumnValue.h"

#include "platform/util/Conversions.h"
#include "platform/util/NumberText.h"
#include "platform/xml/XmlNode.h"
#include "services/grid/TGridColProp.h"

namespace jss {

namespace {

PublishedPropertyReader &reader()
{
    static PublishedPropertyReader r;
    return r;
}

} // namespace

void setPublishedPropertyReader(PublishedPropertyReader r)
{
    reader() = std::move(r);
}

QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column)
{
    QString text;
    std::optional<QString> property;
    if (reader() && !column.xmlAttrName.isEmpty())
        property = reader()(item, column.xmlAttrName);
    text = property ? *property : item.attribute(column.xmlAttrName);
    if (column.Decimal >= 0 && IsNumericText(text))
        text = FormatNumber(column.Decimal, false, SafeStrToFloat(text));
    return text;
}

} // namespace jss
