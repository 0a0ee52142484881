#pragma once

#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriter.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace jss::xml {

class XmlDocument;

// A document as it stood at one moment, kept apart from its tree: the declaration, the
// layout and every element's name, attributes and value, copied in one pass into one flat
// buffer of UTF-16 text. Taking it costs a fraction of writing the document, with no
// allocation per element; writing it gives exactly the bytes XmlDocument::toBytes gave
// at that moment. So a background save takes it on the thread that owns the tree and
// writes it on its own thread while the tree changes again.
class XmlDocumentSnapshot
{
public:
    XmlDocumentSnapshot() = default;

    // Raises, as toBytes does, when the root has no name. Owner thread of the tree.
    static XmlDocumentSnapshot take(const XmlDocument &document);

    // The text of the document; any thread. Raises for an element without a name.
    [[nodiscard]] QByteArray toBytes() const;

    // Elements in document order, each as: depth, attribute count, name, value, then
    // name and value of each attribute; numbers and lengths take two UTF-16 units each.
    // Pieces of the tree are copied side by side into blocks of memory; segments in order
    // point at the whole document in those blocks, no element split between two.
    struct Segment
    {
        const char16_t *data = nullptr;
        qsizetype elements = 0;
    };
    using Block = std::unique_ptr<char16_t[]>;

private:
    std::vector<Segment> m_segments;
    std::vector<Block> m_blocks;
    QString m_version;
    QString m_encoding;
    XmlLayout m_layout = XmlLayout::Compact;
    qsizetype m_sizeHint = 0;
};

} // namespace jss::xml
