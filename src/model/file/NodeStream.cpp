#include "model/file/NodeStream.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

namespace jss {

QByteArray SaveToStream(const xml::XmlNode &node)
{
    // Items made detached keep no document; the tree they were put into still has one.
    const xml::XmlDocument *document = nullptr;
    for (const xml::XmlNode *n = &node; n && !document; n = n->parent())
        document = n->document();
    const xml::XmlLayout layout = document ? document->layout() : xml::XmlLayout::Compact;
    QByteArray out;
    xml::XmlWriter(layout).writeElement(out, node, node.depth());
    return out;
}

bool ReadFromStream(xml::XmlNode &node, QByteArrayView text)
{
    xml::XmlReader reader(text);
    return reader.readElement(node);
}

} // namespace jss
