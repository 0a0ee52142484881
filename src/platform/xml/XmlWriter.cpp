/*
 * Writes XML elements and the declaration as bytes into a ByteSink through the Gbk helpers, and
 * the QByteArray overloads wrap the array in a sink and forward to them. writeElement walks the
 * subtree with its own stack of frames instead of recursing. Every start tag goes through
 * writeStartTag, which checks the name and writes the attributes. The layout chosen at
 * construction decides indentation and line breaks throughout.
 */
#include "platform/xml/XmlWriter.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"

#include <cstring>
#include <vector>

namespace jss::xml {

void XmlWriter::appendEscaped(QByteArray &out, QStringView value)
{
    appendEscapedGbk(out, value);
}

void XmlWriter::indent(ByteSink &out, int depth) const
{
    // In Readable layout each level adds two blanks, so depth 3 gives six; Compact layout and
    // depth 0 give none.
    if (m_layout == XmlLayout::Readable && depth > 0)
        out.fill(' ', qsizetype(depth) * 2);
}

void XmlWriter::writeStartTag(ByteSink &out, const XmlNode &node, int depth, bool empty) const
{
    // The check comes before any byte of this tag, so nothing of the nameless element reaches the
    // output; bytes of elements already written stay there.
    if (node.name().isEmpty())
        throw Error(QStringLiteral("无法写出没有名称的元素。"));
    indent(out, depth);
    out.put('<');
    appendGbk(out, node.name());
    for (const XmlAttribute &a : node.attributes()) {
        out.put(' ');
        appendGbk(out, a.name);
        out.put("=\"");
        appendEscapedGbk(out, a.value);
        out.put('"');
    }
    if (empty)
        out.put("/>");
    else
        out.put('>');
}

void XmlWriter::writeDeclaration(QByteArray &out, const QString &version, const QString &encoding) const
{
    ByteSink sink(out);
    writeDeclaration(sink, version, encoding);
}

void XmlWriter::writeDeclaration(ByteSink &out, const QString &version, const QString &encoding) const
{
    out.put("<?xml version=\"");
    appendEscapedGbk(out, version);
    out.put("\" encoding=\"");
    appendEscapedGbk(out, encoding);
    out.put("\"?>");
    // The declaration is always followed by one line break: CR LF when Readable and a lone LF when
    // Compact, so even compact text puts the declaration on its own line.
    const char *eol = lineBreak();
    out.put(eol, qsizetype(std::strlen(eol)));
}

void XmlWriter::writeElement(
    QByteArray &out, const XmlNode &node, int depth, const XmlNode *trailingChild) const
{
    ByteSink sink(out);
    writeElement(sink, node, depth, trailingChild);
}

void XmlWriter::writeElement(
    ByteSink &out, const XmlNode &node, int depth, const XmlNode *trailingChild) const
{
    // One frame for each open element on the path down from `node`: `next` is the index of the
    // child to write next, and `depth` is the indentation of that element's tags.
    struct Frame
    {
        const XmlNode *node;
        size_t next;
        int depth;
    };
    const bool readable = m_layout == XmlLayout::Readable;
    // Only the frame of `node` itself counts `trailingChild`; childOf hands it out at index
    // children().size(), one past the last own child.
    const auto childCount = [&](const Frame &f) {
        return f.node->children().size() + (f.node == &node && trailingChild ? 1 : 0);
    };
    const auto childOf = [&](const Frame &f, size_t i) {
        const auto &children = f.node->children();
        return i < children.size() ? children[i].get() : trailingChild;
    };
    const auto closeTag = [&](const XmlNode &n) {
        out.put("</");
        appendGbk(out, n.name());
        out.put('>');
    };

    std::vector<Frame> stack;
    // Opens an element; true when it has children still to write.
    const auto open = [&](const XmlNode &n, int d, bool extra) {
        // This gives three shapes: no children and no value gives "<a/>", a value with no children
        // gives "<a>v</a>", and children give the start tag and the value, plus a line break when
        // Readable, with the close tag left to the loop.
        const bool hasChildren = n.childCount() > 0 || extra;
        if (!hasChildren && n.value().isEmpty()) {
            writeStartTag(out, n, d, true);
            return false;
        }
        writeStartTag(out, n, d, false);
        appendEscapedGbk(out, n.value());
        if (!hasChildren) {
            closeTag(n);
            return false;
        }
        if (readable)
            out.put("\r\n");
        return true;
    };

    if (open(node, depth, trailingChild != nullptr))
        stack.push_back({ &node, 0, depth });
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next < childCount(f)) {
            const XmlNode *child = childOf(f, f.next++);
            const int d = f.depth + 1;
            // Children are opened with `extra` false, so `trailingChild` can only be attached to
            // the outermost element.
            if (open(*child, d, false)) {
                stack.push_back({ child, 0, d });
                continue;
            }
            if (readable)
                out.put("\r\n");
            continue;
        }
        // This runs once every child is written. The close tag takes its element's indentation,
        // and a break follows only while a parent is open; in Readable layout, "a" holding "b" at
        // depth 0 gives "<a>\r\n  <b/>\r\n</a>" with no trailing break.
        indent(out, f.depth);
        closeTag(*f.node);
        stack.pop_back();
        if (readable && !stack.empty())
            out.put("\r\n");
    }
}

} // namespace jss::xml
