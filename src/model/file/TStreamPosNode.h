#pragma once

#include "model/tree/TQNXmlNode.h"

namespace jss {

// The `sp` element that ends every project file: its text is the length of its own name,
// "2". A document owns one; it is written as the root's last child and never kept in the tree.
class TStreamPosNode : public TQNXmlNode
{
public:
    explicit TStreamPosNode(xml::XmlDocument *document);
};

} // namespace jss
