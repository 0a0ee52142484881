#pragma once

#include <QString>

namespace jss {

namespace xml {
class XmlNode;
}

// The model's operations tell the observers of the project an element belongs to; nothing
// happens for an element outside a project or a project nobody observes.
namespace notice {

void itemAdded(xml::XmlNode *item);
void itemAboutToBeRemoved(xml::XmlNode *item);
void itemMoved(xml::XmlNode *item, int from);
void attributeChanged(xml::XmlNode *item, const QString &name);

} // namespace notice
} // namespace jss
