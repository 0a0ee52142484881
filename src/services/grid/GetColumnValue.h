#pragma once

#include <QString>

namespace jss {

namespace xml {
class XmlNode;
}
class TGridColProp;

// The cell text of a project element for a column: the published property that the column's
// xmlAttrName names (PublishedProperty: "True"/"False", "dtDE", quantities in their general
// form, derived properties such as RealSL and DEGS), else the attribute of that name; then
// formatted with the column's decimals when it is all digits, "-" and "." (zero then shows as
// empty text). A negative Decimal leaves the text as it is.
QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column);
// The same, formatted with `decimals` in place of the column's own.
QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column, int decimals);

} // namespace jss
