#include "platform/xml/XmlSnapshot.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace jss::xml {

namespace {

// The last snapshot's size: the next one of a project is about as large, and one
// allocation of the right size saves copying the buffer as it grows.
std::atomic<size_t> lastBufferSize { 0 };
std::atomic<qsizetype> lastTextSize { 0 };

// Grows without filling: every unit is written before it is read.
class Buffer
{
public:
    Buffer()
        : m_capacity(std::max<size_t>(lastBufferSize.load(std::memory_order_relaxed) + 4096, 65536))
        , m_data(new char16_t[m_capacity])
    {
    }
    std::unique_ptr<char16_t[]> take(size_t &size)
    {
        size = m_used;
        return std::move(m_data);
    }

    void number(quint32 n)
    {
        char16_t *p = room(2);
        p[0] = char16_t(n & 0xFFFF);
        p[1] = char16_t(n >> 16);
    }
    void text(const QString &s)
    {
        const qsizetype n = s.size();
        char16_t *p = room(2 + size_t(n));
        p[0] = char16_t(quint32(n) & 0xFFFF);
        p[1] = char16_t(quint32(n) >> 16);
        if (n > 0)
            std::memcpy(p + 2, s.utf16(), size_t(n) * sizeof(char16_t));
    }

private:
    char16_t *room(size_t n)
    {
        if (m_used + n > m_capacity) {
            m_capacity = std::max(m_capacity * 2, m_used + n);
            std::unique_ptr<char16_t[]> grown(new char16_t[m_capacity]);
            std::memcpy(grown.get(), m_data.get(), m_used * sizeof(char16_t));
            m_data = std::move(grown);
        }
        char16_t *p = m_data.get() + m_used;
        m_used += n;
        return p;
    }

    size_t m_capacity;
    std::unique_ptr<char16_t[]> m_data;
    size_t m_used = 0;
};

void copyElement(Buffer &buffer, const XmlNode &node, int depth)
{
    buffer.number(quint32(depth));
    buffer.number(quint32(node.attributeCount()));
    buffer.text(node.name());
    buffer.text(node.value());
    for (const XmlAttribute &a : node.attributes()) {
        buffer.text(a.name);
        buffer.text(a.value);
    }
}

// The subtree in document order, without recursion.
void copySubtree(Buffer &buffer, const XmlNode &top, int depth, qsizetype &count)
{
    struct Frame
    {
        const XmlNode *node;
        int next;
    };
    std::vector<Frame> stack;
    copyElement(buffer, top, depth);
    ++count;
    stack.push_back({ &top, 0 });
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next >= f.node->childCount()) {
            stack.pop_back();
            continue;
        }
        const XmlNode *child = f.node->childAt(f.next++);
        copyElement(buffer, *child, depth + int(stack.size()));
        ++count;
        stack.push_back({ child, 0 });
    }
}

// Reads the buffer back in the order it was written.
class Reader
{
public:
    explicit Reader(const char16_t *data)
        : m_p(data)
    {
    }
    quint32 number()
    {
        const quint32 n = quint32(m_p[0]) | quint32(m_p[1]) << 16;
        m_p += 2;
        return n;
    }
    QStringView text()
    {
        const qsizetype n = qsizetype(number());
        const QStringView s(m_p, n);
        m_p += n;
        return s;
    }

private:
    const char16_t *m_p;
};

struct Element
{
    int depth = 0;
    quint32 attributes = 0;
    QStringView name;
    QStringView value;
};

} // namespace

XmlDocumentSnapshot XmlDocumentSnapshot::take(const XmlDocument &document)
{
    const XmlNode &root = *document.root();
    if (root.name().isEmpty())
        throw Error(QStringLiteral("文档没有根元素。"));
    XmlDocumentSnapshot s;
    s.m_version = document.version();
    s.m_encoding = document.encoding();
    s.m_layout = document.layout();
    Buffer buffer;
    copySubtree(buffer, root, 0, s.m_elements);
    // The document's own last child of the root (the project file's `sp` element).
    if (const XmlNode *trailing = document.trailingChildOfRoot())
        copySubtree(buffer, *trailing, 1, s.m_elements);
    s.m_data = buffer.take(s.m_size);
    lastBufferSize.store(s.m_size, std::memory_order_relaxed);
    s.m_sizeHint = lastTextSize.load(std::memory_order_relaxed);
    return s;
}

QByteArray XmlDocumentSnapshot::toBytes() const
{
    const XmlWriter writer(m_layout);
    const bool readable = m_layout == XmlLayout::Readable;
    QByteArray out;
    out.reserve(m_sizeHint + 4096);
    writer.writeDeclaration(out, m_version, m_encoding);

    const auto indent = [&](int depth) {
        if (readable && depth > 0)
            out.append(qsizetype(depth) * 2, ' ');
    };
    const auto closeTag = [&](QStringView name) {
        out.append("</", 2);
        appendGbk(out, name);
        out.append('>');
    };

    Reader reader(m_data.get());
    struct Open
    {
        QStringView name;
        int depth;
    };
    std::vector<Open> stack;
    const auto closeTop = [&] {
        const Open top = stack.back();
        stack.pop_back();
        indent(top.depth);
        closeTag(top.name);
        if (readable && !stack.empty())
            out.append("\r\n", 2);
    };

    Element next;
    const auto readHead = [&](Element &e) {
        e.depth = int(reader.number());
        e.attributes = reader.number();
        e.name = reader.text();
        e.value = reader.text();
    };
    if (m_elements > 0)
        readHead(next);
    for (qsizetype i = 0; i < m_elements; ++i) {
        const Element e = next;
        while (!stack.empty() && stack.back().depth >= e.depth)
            closeTop();
        if (e.name.isEmpty())
            throw Error(QStringLiteral("无法写出没有名称的元素。"));
        indent(e.depth);
        out.append('<');
        appendGbk(out, e.name);
        for (quint32 a = 0; a < e.attributes; ++a) {
            out.append(' ');
            appendGbk(out, reader.text());
            out.append("=\"", 2);
            appendEscapedGbk(out, reader.text());
            out.append('"');
        }
        if (i + 1 < m_elements)
            readHead(next);
        const bool hasChildren = i + 1 < m_elements && next.depth > e.depth;
        if (!hasChildren && e.value.isEmpty()) {
            out.append("/>", 2);
        } else {
            out.append('>');
            appendEscapedGbk(out, e.value);
            if (hasChildren) {
                if (readable)
                    out.append("\r\n", 2);
                stack.push_back({ e.name, e.depth });
                continue;
            }
            closeTag(e.name);
        }
        if (readable && !stack.empty())
            out.append("\r\n", 2);
    }
    while (!stack.empty())
        closeTop();
    lastTextSize.store(out.size(), std::memory_order_relaxed);
    return out;
}

} // namespace jss::xml
