#include "platform/xml/XmlSnapshot.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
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
    explicit Buffer(size_t capacity)
        : m_capacity(std::max<size_t>(capacity, 64))
        , m_data(new char16_t[m_capacity])
    {
    }
    std::unique_ptr<char16_t[]> take(size_t &size)
    {
        size = m_used;
        return std::move(m_data);
    }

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

private:
    size_t m_capacity;
    std::unique_ptr<char16_t[]> m_data;
    size_t m_used = 0;
};

// constData, not utf16: utf16 copies a string that refers to text it does not own (every
// pooled name and value) into a heap block of its own, in the tree, to end it with a null.
void putText(char16_t *&p, const QString &s)
{
    const qsizetype n = s.size();
    p[0] = char16_t(quint32(n) & 0xFFFF);
    p[1] = char16_t(quint32(n) >> 16);
    const char16_t *from = reinterpret_cast<const char16_t *>(s.constData());
    if (n <= 8) {
        // Most names and values are a few characters: a call to memcpy costs more than
        // the copy.
        for (qsizetype i = 0; i < n; ++i)
            p[2 + i] = from[i];
    } else {
        std::memcpy(p + 2, from, size_t(n) * sizeof(char16_t));
    }
    p += 2 + n;
}

// One element in one step: its whole room is asked for at once.
void copyElement(Buffer &buffer, const XmlNode &node, int depth)
{
    const std::vector<XmlAttribute> &attributes = node.attributes();
    size_t units = 8 + size_t(node.name().size()) + size_t(node.value().size());
    for (const XmlAttribute &a : attributes) {
        units += 4 + size_t(a.name.size()) + size_t(a.value.size());
        // The texts lie elsewhere in memory: fetch them while the sizes are summed.
        __builtin_prefetch(a.value.constData());
    }
    char16_t *p = buffer.room(units);
    p[0] = char16_t(quint32(depth) & 0xFFFF);
    p[1] = char16_t(quint32(depth) >> 16);
    p[2] = char16_t(attributes.size() & 0xFFFF);
    p[3] = char16_t(attributes.size() >> 16);
    p += 4;
    putText(p, node.name());
    putText(p, node.value());
    for (const XmlAttribute &a : attributes) {
        putText(p, a.name);
        putText(p, a.value);
    }
}

// The subtree in document order, without recursion.
void copySubtree(Buffer &buffer, const XmlNode &top, int depth, qsizetype &count)
{
    struct Frame
    {
        const std::vector<std::unique_ptr<XmlNode>> *children;
        size_t next;
    };
    std::vector<Frame> stack;
    copyElement(buffer, top, depth);
    ++count;
    stack.push_back({ &top.children(), 0 });
    while (!stack.empty()) {
        Frame &f = stack.back();
        const auto &children = *f.children;
        if (f.next >= children.size()) {
            stack.pop_back();
            continue;
        }
        // The walk waits on memory more than it computes: fetch the siblings ahead.
        if (f.next + 2 < children.size()) {
            const XmlNode *ahead = children[f.next + 2].get();
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char *>(ahead) + 64);
        }
        if (f.next + 1 < children.size())
            __builtin_prefetch(children[f.next + 1]->attributes().data());
        const XmlNode *child = children[f.next++].get();
        copyElement(buffer, *child, depth + int(stack.size()));
        ++count;
        stack.push_back({ &child->children(), 0 });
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
    void moveTo(const char16_t *data) { m_p = data; }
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

namespace {

// One piece of the document in order: an element alone (its subtree follows in later
// pieces) or an element with its whole subtree.
struct Piece
{
    const XmlNode *node;
    int depth;
    bool withSubtree;
};

// Opens the tree a few levels down until there are enough subtrees to share out.
std::vector<Piece> piecesOf(const XmlNode &root, const XmlNode *trailing)
{
    std::vector<Piece> pieces { { &root, 0, true } };
    for (int level = 0; level < 6; ++level) {
        size_t subtrees = 0;
        for (const Piece &p : pieces)
            subtrees += p.withSubtree && p.node->childCount() > 0;
        if (subtrees == 0 || subtrees >= 64)
            break;
        std::vector<Piece> opened;
        opened.reserve(pieces.size() * 4);
        for (const Piece &p : pieces) {
            if (!p.withSubtree || p.node->childCount() == 0) {
                opened.push_back(p);
                continue;
            }
            opened.push_back({ p.node, p.depth, false });
            for (const std::unique_ptr<XmlNode> &child : p.node->children())
                opened.push_back({ child.get(), p.depth + 1, true });
        }
        pieces = std::move(opened);
    }
    // The document's own last child of the root (the project file's `sp` element).
    if (trailing)
        pieces.push_back({ trailing, 1, true });
    return pieces;
}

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

    const std::vector<Piece> pieces = piecesOf(root, document.trailingChildOfRoot());
    s.m_segments.resize(pieces.size());
    const size_t hint = lastBufferSize.load(std::memory_order_relaxed) / std::max<size_t>(pieces.size(), 1);
    const auto copyPiece = [&](size_t i) {
        const Piece &p = pieces[i];
        Segment &segment = s.m_segments[i];
        Buffer buffer(p.withSubtree ? hint + 4096 : 256);
        if (p.withSubtree) {
            copySubtree(buffer, *p.node, p.depth, segment.elements);
        } else {
            copyElement(buffer, *p.node, p.depth);
            segment.elements = 1;
        }
        segment.data = buffer.take(segment.size);
    };
    // Walking a large tree waits on memory far more than it computes, so a few threads
    // each copy their share while the owner of the tree waits: the tree is only read, and
    // nothing else touches it until this returns.
    std::atomic<size_t> next { 0 };
    const auto work = [&] {
        for (size_t i = next++; i < pieces.size(); i = next++)
            copyPiece(i);
    };
    const unsigned helpers
        = pieces.size() < 8 ? 0 : std::min(3u, std::max(std::thread::hardware_concurrency(), 1u) - 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (unsigned t = 0; t < helpers; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error &) {
        // No thread to be had: the calling thread copies it all.
    }
    work();
    for (std::thread &t : threads)
        t.join();

    size_t total = 0;
    for (const Segment &segment : s.m_segments)
        total += segment.size;
    lastBufferSize.store(total, std::memory_order_relaxed);
    s.m_sizeHint = lastTextSize.load(std::memory_order_relaxed);
    return s;
}

QByteArray XmlDocumentSnapshot::toBytes() const
{
    const XmlWriter writer(m_layout);
    const bool readable = m_layout == XmlLayout::Readable;
    QByteArray bytes;
    ByteSink out(bytes, m_sizeHint + 4096);
    writer.writeDeclaration(out, m_version, m_encoding);

    const auto indent = [&](int depth) {
        if (readable && depth > 0)
            out.fill(' ', qsizetype(depth) * 2);
    };
    const auto closeTag = [&](QStringView name) {
        out.put("</");
        appendGbk(out, name);
        out.put('>');
    };

    Reader reader(nullptr);
    size_t segment = 0;
    qsizetype leftInSegment = 0;
    qsizetype elements = 0;
    for (const Segment &sg : m_segments)
        elements += sg.elements;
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
            out.put("\r\n");
    };

    Element next;
    const auto readHead = [&](Element &e) {
        while (leftInSegment == 0) {
            reader.moveTo(m_segments[segment].data.get());
            leftInSegment = m_segments[segment].elements;
            ++segment;
        }
        --leftInSegment;
        e.depth = int(reader.number());
        e.attributes = reader.number();
        e.name = reader.text();
        e.value = reader.text();
    };
    if (elements > 0)
        readHead(next);
    for (qsizetype i = 0; i < elements; ++i) {
        const Element e = next;
        while (!stack.empty() && stack.back().depth >= e.depth)
            closeTop();
        if (e.name.isEmpty())
            throw Error(QStringLiteral("无法写出没有名称的元素。"));
        indent(e.depth);
        out.put('<');
        appendGbk(out, e.name);
        for (quint32 a = 0; a < e.attributes; ++a) {
            out.put(' ');
            appendGbk(out, reader.text());
            out.put("=\"");
            appendEscapedGbk(out, reader.text());
            out.put('"');
        }
        if (i + 1 < elements)
            readHead(next);
        const bool hasChildren = i + 1 < elements && next.depth > e.depth;
        if (!hasChildren && e.value.isEmpty()) {
            out.put("/>");
        } else {
            out.put('>');
            appendEscapedGbk(out, e.value);
            if (hasChildren) {
                if (readable)
                    out.put("\r\n");
                stack.push_back({ e.name, e.depth });
                continue;
            }
            closeTag(e.name);
        }
        if (readable && !stack.empty())
            out.put("\r\n");
    }
    while (!stack.empty())
        closeTop();
    out.finish();
    lastTextSize.store(bytes.size(), std::memory_order_relaxed);
    return bytes;
}

} // namespace jss::xml
