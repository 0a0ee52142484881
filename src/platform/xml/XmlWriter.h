#pragma once

#include "platform/xml/ByteSink.h"
#include "platform/xml/XmlNode.h"

#include <QByteArray>

namespace jss::xml {

// Readable: CR LF line breaks and two blanks per depth level. Compact: nothing between
// tags. Existing files and the in-text rename depend on both layouts byte for byte.
enum class XmlLayout { Compact, Readable };

// Writes GB18030 XML text. Values are escaped with the five entities ("&" first) and
// stand in double quotes; line breaks inside values are written as they are. Iterative,
// so no depth of nesting can overflow the stack.
class XmlWriter
{
public:
    explicit XmlWriter(XmlLayout layout)
        : m_layout(layout)
    {
    }

    // The element and its subtree, the first line indented for `depth`. `trailingChild`,
    // when given, is written after the element's own children as if it were the last one.
    // Raises for an element without a name, which no reader could take back.
    void writeElement(
        QByteArray &out, const XmlNode &node, int depth = 0, const XmlNode *trailingChild = nullptr) const;
    void writeElement(
        ByteSink &out, const XmlNode &node, int depth = 0, const XmlNode *trailingChild = nullptr) const;

    void writeDeclaration(QByteArray &out, const QString &version, const QString &encoding) const;
    void writeDeclaration(ByteSink &out, const QString &version, const QString &encoding) const;
    const char *lineBreak() const { return m_layout == XmlLayout::Readable ? "\r\n" : "\n"; }

    static void appendEscaped(QByteArray &out, QStringView value);

private:
    void writeStartTag(ByteSink &out, const XmlNode &node, int depth, bool empty) const;
    void indent(ByteSink &out, int depth) const;

    XmlLayout m_layout;
};

} // namespace jss::xml
