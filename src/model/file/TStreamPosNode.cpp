/*
 * Constructs the `sp` element and sets its text from its own name's length.
 */
#include "model/file/TStreamPosNode.h"

namespace jss {

TStreamPosNode::TStreamPosNode(xml::XmlDocument *document)
    : TQNXmlNode(QStringLiteral("sp"), document)
{
    setValue(QString::number(name().size()));
}

} // namespace jss
