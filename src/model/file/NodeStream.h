#pragma once

#include "platform/xml/XmlNode.h"

#include <QByteArray>
#include <QByteArrayView>

namespace jss {

// The element and its subtree as GB18030 XML text: no declaration, no cipher layer, in the
// layout of the element's document (compact without one), the first line indented for
// the element's depth. The payload of the clipboard formats.
[[nodiscard]] QByteArray SaveToStream(const xml::XmlNode &node);

// Reads one element with its subtree from `text` into `node`, children typed by the
// node's createChild. False when the text holds no element; raises on malformed text.
bool ReadFromStream(xml::XmlNode &node, QByteArrayView text);

} // namespace jss
