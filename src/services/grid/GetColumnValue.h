#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace jss {

namespace xml {
class XmlNode;
}
class TGridColProp;

// Reads a named property of a project element as the cell text of that property (text as
// it is, Booleans "True"/"False", enumerations by name, numbers in their general form);
// nothing when the element's class has no property of that name. The project model installs
// its reader; without one every column reads the element's attribute.
using PublishedPropertyReader
    = std::function<std::optional<QString>(const xml::XmlNode &item, const QString &name)>;
void setPublishedPropertyReader(PublishedPropertyReader reader);

// The cell text of a project element for a column: the property or attribute that the
// column's xmlAttrName names, formatted with the column's decimals when it is all digits,
// "-" and "." (zero then shows as empty text); a negative Decimal leaves the text as it is.
QString GetColumnValue(const xml::XmlNode &item, const TGridColProp &column);

} // namespace jss
