#include "platform/xml/XmlWriter.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"

#include <algorithm>
#include <vector>

namespace jss::xml {

void XmlWriter::appendEscaped(QByteArray &out, QStringView value)
{
    appendEscapedGbk(out, value);
}

void XmlWriter::indent(QByteArray &out, int depth) const
{
    if (m_layout == XmlLayout::Readable && depth > 0) {
        const qsizetype n = qsizetype(depth) * 2;
        const qsizetype old = out.size();
        if (old + n > out.capacity())
            out.reserve(std::max(old + n, out.capacity() * 2));
        out.resize(old + n);
        std::fill(out.data() + old, out.data() + old + n, ' ');
    }
}

void XmlWriter::writeStartTag(QByteArray &out, const XmlNode &node, int depth, bool empty) const
{
    if (node.name().isEmpty())
        throw Error(QStringLiteral("无法写出没有名称的元素。"));
    indent(out, depth);
    out.append('<');
    appendGbk(out, node.name());
    for (const XmlAttribute &a : node.attributes()) {
        out.append(' ');
        appendGbk(out, a.name);
        out.append("=\"", 2);
        appendEscaped(out, a.value);
        out.append('"');
    }
    if (empty)
        out.append("/>", 2);
    else
        out.append('>');
}

void XmlWriter::writeDeclaration(QByteArray &out, const QString &version, const QString &encoding) const
{
    out.append("<?xml version=\"");
    appendEscaped(out, version);
    out.append("\" encoding=\"");
    appendEscaped(out, encoding);
    out.append("\"?>");
    out.append(lineBreak());
}

void XmlWriter::writeElement(
    QByteArray &out, const XmlNode &node, int depth, const XmlNode *trailingChild) const
{
    struct Frame
    {
        const XmlNode *node;
        int next;
        int depth;
    };
    const bool readable = m_layout == XmlLayout::Readable;
    const auto childCount
        = [&](const Frame &f) { return f.node->childCount() + (f.node == &node && trailingChild ? 1 : 0); };
    const auto childOf = [&](const Frame &f, int i) {
        return i < f.node->childCount() ? f.node->childAt(i) : trailingChild;
    };
    const auto closeTag = [&](const XmlNode &n) {
        out.append("</", 2);
        appendGbk(out, n.name());
        out.append('>');
    };

    std::vector<Frame> stack;
    // Opens an element; true when it has children still to write.
    const auto open = [&](const XmlNode &n, int d, bool extra) {
        const bool hasChildren = n.childCount() > 0 || extra;
        if (!hasChildren && n.value().isEmpty()) {
            writeStartTag(out, n, d, true);
            return false;
        }
        writeStartTag(out, n, d, false);
        appendEscaped(out, n.value());
        if (!hasChildren) {
            closeTag(n);
            return false;
        }
        if (readable)
            out.append("\r\n", 2);
        return true;
    };

    if (open(node, depth, trailingChild != nullptr))
        stack.push_back({ &node, 0, depth });
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next < childCount(f)) {
            const XmlNode *child = childOf(f, f.next++);
            const int d = f.depth + 1;
            if (open(*child, d, false)) {
                stack.push_back({ child, 0, d });
                continue;
            }
            if (readable)
                out.append("\r\n", 2);
            continue;
        }
        indent(out, f.depth);
        closeTag(*f.node);
        stack.pop_back();
        if (readable && !stack.empty())
            out.append("\r\n", 2);
    }
}

} // namespace jss::xml
