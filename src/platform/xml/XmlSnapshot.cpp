#include "platform/xml/XmlSnapshot.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace jss::xml {

namespace {

std::atomic<qsizetype> lastTextSize { 0 };

constexpr size_t kBlockUnits = size_t(1) << 16; // 128 KB

// One copying thread's output: elements go into its current block, one after the other and
// never split between two blocks; each piece of the document gets segments of its own that
// point into the blocks. Blocks of a fixed size, shared by the pieces a thread copies, are
// never copied to grow and are few; one buffer per piece, grown as it filled, cost more
// than the copying. Units are written before they are read, so blocks are not filled.
class Writer
{
public:
    using Segment = XmlDocumentSnapshot::Segment;
    using Block = XmlDocumentSnapshot::Block;

    explicit Writer(std::vector<Block> &blocks)
        : m_blocks(blocks)
    {
    }

    void beginPiece(std::vector<Segment> &segments)
    {
        m_segments = &segments;
        m_open = false;
    }

    // Room for one element of `n` units.
    char16_t *room(size_t n)
    {
        if (m_capacity - m_used < n) {
            newBlock(n);
            m_open = false;
        }
        char16_t *p = m_data + m_used;
        if (!m_open) {
            m_segments->push_back({ p, 0 });
            m_open = true;
        }
        ++m_segments->back().elements;
        m_used += n;
        return p;
    }

private:
    void newBlock(size_t n)
    {
        const size_t units = std::max(n, kBlockUnits);
        Block block(new char16_t[units]);
        m_data = block.get();
        m_blocks.push_back(std::move(block));
        m_capacity = units;
        m_used = 0;
    }

    std::vector<Block> &m_blocks;
    std::vector<Segment> *m_segments = nullptr;
    char16_t *m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_used = 0;
    bool m_open = false;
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
void copyElement(Writer &buffer, const XmlNode &node, int depth)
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
void copySubtree(Writer &buffer, const XmlNode &top, int depth)
{
    struct Frame
    {
        const XmlChildren *children;
        size_t next;
    };
    std::vector<Frame> stack;
    copyElement(buffer, top, depth);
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
    std::vector<std::vector<Segment>> pieceSegments(pieces.size());
    // Walking a large tree waits on memory far more than it computes, so a few threads
    // each copy their share while the owner of the tree waits: the tree is only read, and
    // nothing else touches it until this returns.
    const unsigned helpers
        = pieces.size() < 8 ? 0 : std::min(3u, std::max(std::thread::hardware_concurrency(), 1u) - 1);
    std::vector<std::vector<Block>> blocks(helpers + 1);
    std::vector<std::exception_ptr> failures(helpers + 1);
    std::atomic<size_t> next { 0 };
    const auto work = [&](unsigned worker) {
        try {
            Writer writer(blocks[worker]);
            for (size_t i = next++; i < pieces.size(); i = next++) {
                const Piece &p = pieces[i];
                writer.beginPiece(pieceSegments[i]);
                if (p.withSubtree)
                    copySubtree(writer, *p.node, p.depth);
                else
                    copyElement(writer, *p.node, p.depth);
            }
        } catch (...) {
            // Out of memory: the others stop at their next piece, and the owner raises it.
            next = pieces.size();
            failures[worker] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (unsigned t = 0; t < helpers; ++t)
            threads.emplace_back(work, t + 1);
    } catch (const std::system_error &) {
        // No thread to be had: the calling thread copies the rest.
    }
    work(0);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    size_t segments = 0;
    size_t blockCount = 0;
    for (const auto &p : pieceSegments)
        segments += p.size();
    for (const auto &b : blocks)
        blockCount += b.size();
    s.m_segments.reserve(segments);
    for (const auto &p : pieceSegments)
        s.m_segments.insert(s.m_segments.end(), p.begin(), p.end());
    s.m_blocks.reserve(blockCount);
    for (auto &b : blocks)
        std::move(b.begin(), b.end(), std::back_inserter(s.m_blocks));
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
            reader.moveTo(m_segments[segment].data);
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
