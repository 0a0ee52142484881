/*
 * Parses GB18030 XML bytes into an XmlNode tree in one forward pass, with m_pos as the cursor that
 * every method reads and advances. readDocument handles the root level (declaration, comments,
 * instructions, doctype) and passes the single root to readElement, which tracks nesting with its
 * own stack of frames instead of recursion. readStartTag and readAttributes leave raw byte views
 * in m_scratch, and takeAttributes then decodes them. Names are shared through small
 * open-addressed tables in internName, and repeated short values through a two-way cache in
 * decodeValue. Every error goes through fail, which reports the current m_pos, so the cursor must
 * sit at the problem when fail is called.
 */
#include "platform/xml/XmlReader.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"
#include "platform/xml/StringPool.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace jss::xml {

namespace {

// Only these four bytes count as blank; any other control byte or non-ASCII space is part of a
// name or a text.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a name: blanks, "=", ">", "/", "<" and quotes (1); an attribute name
// also ends at "?", the end of a declaration (2).
constexpr std::array<unsigned char, 256> nameStops = [] {
    std::array<unsigned char, 256> stops {};
    for (const char c : { ' ', '\t', '\n', '\r', '=', '>', '/', '<', '"', '\'' })
        stops[static_cast<unsigned char>(c)] = 1;
    stops['?'] = 2;
    return stops;
}();

// Scans forward until a byte's stop bits share a bit with stopMask, or returns n when none does.
// Mask 1 stops element names at the ten common stops, and mask 3 also stops at "?". For `a="1"`
// from 0, the scan stops at 1, the "=".
qsizetype nameEnd(const char *t, qsizetype from, qsizetype n, unsigned char stopMask)
{
    while (from < n && !(nameStops[static_cast<unsigned char>(t[from])] & stopMask))
        ++from;
    return from;
}

// Folds only 'A'..'Z'; every other byte, including those at or above 0x80 (negative as char), is
// returned unchanged.
constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Compares byte by byte, ignoring ASCII case, so "</ITEM>" matches a start tag "item". Different
// lengths never match.
bool sameNameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// An all-blank view leaves b == e, so the result is an empty slice, not a failure.
QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// True for an empty view as well.
bool isBlankRun(QByteArrayView v)
{
    for (char c : v)
        if (!isBlank(c))
            return false;
    return true;
}

// Code of a numeric reference body ("#65", "#x41"); -1 when it is none.
qint64 numericReference(QStringView body)
{
    if (body.size() < 2 || body[0] != u'#')
        return -1;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const QStringView digits = body.sliced(hex ? 2 : 1);
    // "#x" alone leaves no digits. The eight-digit cap keeps the conversion far inside qint64
    // before the range test below.
    if (digits.isEmpty() || digits.size() > 8)
        return -1;
    bool ok = false;
    const qint64 code = digits.toLongLong(&ok, hex ? 16 : 10);
    // Zero, anything past U+10FFFF and surrogate halves are not characters, so the reference stays
    // in the text literally.
    if (!ok || code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    // toLongLong tolerates a sign and surrounding spaces, so "#+65" or "# 65" would parse; this
    // loop refuses them.
    for (QChar c : digits)
        if (c == u'+' || c == u'-' || c.isSpace())
            return -1;
    return code;
}

// A name as an error message shows it: decoded, and cut when it runs long.
QString shown(QByteArrayView name)
{
    // Cutting to 64 bytes keeps a runaway name, such as a tag that never ends, from flooding the
    // message.
    return decodeGbk(name.first(std::min<qsizetype>(name.size(), 64)));
}

} // namespace

// Text without "&" is returned as a copy. Otherwise each "&" is tried as a reference. Example:
// "a&lt;b&x;c" becomes "a<b&x;c".
QString unescapeXml(QStringView text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        out += text.sliced(from, amp - from);
        // With no semicolon, semi is -1, so semi > amp fails and the body is empty, meaning no
        // replacement.
        const qsizetype semi = text.indexOf(u';', amp + 1);
        // Entities are short; a far semicolon belongs to something else.
        const QStringView body
            = semi > amp && semi - amp <= 12 ? text.sliced(amp + 1, semi - amp - 1) : QStringView();
        QString replacement;
        if (body == u"amp")
            replacement = QStringLiteral("&");
        else if (body == u"lt")
            replacement = QStringLiteral("<");
        else if (body == u"gt")
            replacement = QStringLiteral(">");
        else if (body == u"apos")
            replacement = QStringLiteral("'");
        else if (body == u"quot")
            replacement = QStringLiteral("\"");
        else if (const qint64 code = numericReference(body); code > 0) {
            const char32_t c = static_cast<char32_t>(code);
            replacement = QString::fromUcs4(&c, 1);
        }
        // Resuming just after the "&" means the text after it, including a later "&", is still
        // scanned.
        if (replacement.isEmpty()) {
            out += u'&'; // not a reference: kept as it stands
            from = amp + 1;
        } else {
            out += replacement;
            from = semi + 1;
        }
        amp = text.indexOf(u'&', from);
    }
    out += text.sliced(from);
    return out;
}

XmlReader::XmlReader(QByteArrayView text)
    : m_text(text)
{
}

void XmlReader::fail(const QString &what) const
{
    // The message carries m_pos as it stands when fail is called.
    throw Error(QStringLiteral("工程文件格式错误：第 %1 字节处，%2").arg(m_pos).arg(what));
}

void XmlReader::fail(const QString &what, QByteArrayView element) const
{
    fail(QStringLiteral("元素“%1”%2").arg(shown(element), what));
}

// Compares the bytes at m_pos without moving; false when fewer bytes remain than the literal
// holds.
bool XmlReader::startsWith(const char *literal) const
{
    const qsizetype n = static_cast<qsizetype>(std::strlen(literal));
    return m_text.size() - m_pos >= n
        && std::memcmp(m_text.data() + m_pos, literal, static_cast<size_t>(n)) == 0;
}

bool XmlReader::skipBlanks()
{
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
        ++m_pos;
    return m_pos < m_text.size();
}

namespace {

// A null result from the pool means it gave no shared copy, and the freshly decoded string is
// used.
QString decodeShared(QByteArrayView bytes)
{
    QString s = decodeGbk(bytes);
    if (QString pooled = StringPool::intern(s); !pooled.isNull())
        return pooled;
    return s;
}

} // namespace

// Each table has 256 slots and probes eight in a row from the home slot, wrapping. When all eight
// hold other names, the name is decoded uncached; entries are never evicted.
QString XmlReader::internName(QByteArrayView bytes)
{
    constexpr size_t slots = 256;
    constexpr int probes = 8;
    const char *textEnd = m_text.data() + m_text.size();
    // Names of up to eight bytes (those of a project all are) as one word: one comparison
    // finds them.
    if (bytes.size() <= 8 && !bytes.isEmpty() && textEnd - bytes.data() >= 8) {
        if (m_wordNames.empty())
            m_wordNames.resize(slots);
        quint64 word = qFromLittleEndian<quint64>(bytes.data());
        // Masks off the bytes past the name. For "row" (3 bytes), the low 24 bits are kept.
        if (bytes.size() < 8)
            word &= (quint64(1) << (8 * bytes.size())) - 1;
        // Mixing in the size separates names whose masked words agree only because of trailing
        // zero bytes. The top eight bits of the product give a home slot from 0 to 255.
        const size_t home = size_t(((word ^ quint64(bytes.size())) * 0x9E3779B97F4A7C15ull) >> 56);
        for (int i = 0; i < probes; ++i) {
            WordName &slot = m_wordNames[(home + size_t(i)) % slots];
            if (slot.word == word && slot.size == bytes.size())
                return slot.name;
            // Size 0 marks a free slot; empty names never reach this path.
            if (slot.size == 0) {
                slot.word = word;
                slot.size = bytes.size();
                slot.name = decodeShared(bytes);
                return slot.name;
            }
        }
        return decodeShared(bytes);
    }
    // Empty names and those longer than ShortKey::capacity are decoded on every call.
    if (bytes.size() > ShortKey::capacity || bytes.isEmpty())
        return decodeShared(bytes);
    if (m_names.empty())
        m_names.resize(slots);
    const ShortKey key = ShortKey::of(bytes, textEnd);
    const size_t home = size_t(key.hash() >> 56);
    for (int i = 0; i < probes; ++i) {
        CachedName &slot = m_names[(home + size_t(i)) % slots];
        if (slot.key == key)
            return slot.name;
        if (slot.key.size == 0) {
            slot.key = key;
            slot.name = decodeShared(bytes);
            return slot.name;
        }
    }
    return decodeShared(bytes);
}

// An empty raw value gives a null QString. Long values, and every value of a text under 64 KiB,
// are decoded directly.
QString XmlReader::decodeValue(QByteArrayView raw)
{
    if (raw.isEmpty())
        return QString();
    // Small texts (headers, clipboard fragments) are not worth a cache.
    if (raw.size() > ShortKey::capacity || m_text.size() < 65536) {
        QString s = decodeGbk(raw);
        return raw.contains('&') ? unescapeXml(s) : s;
    }
    constexpr int setBits = 11;
    if (m_values.empty())
        m_values.resize(size_t(1) << setBits);
    const ShortKey key = ShortKey::of(raw, m_text.data() + m_text.size());
    const quint64 hash = key.hash();
    // The top 11 bits of the hash pick one of 2048 slots.
    CachedValue &slot = m_values[size_t(hash >> (64 - setBits))];
    if (slot.kept[0] == key)
        return slot.value[0];
    // A hit in the second way is swapped to the front, so the front stays the more recent.
    if (slot.kept[1] == key) {
        std::swap(slot.kept[0], slot.kept[1]);
        std::swap(slot.value[0], slot.value[1]);
        return slot.value[0];
    }
    QString s = decodeGbk(raw);
    if (raw.contains('&'))
        s = unescapeXml(s);
    // A value is kept when it comes again before another new value takes its slot's
    // candidate place: unique values (formulas, quantities) then pass through that place
    // without evicting the kept ones.
    if (slot.candidate == hash) {
        // Only values about to be kept are pooled. The older kept value drops out, and the front
        // moves to the back.
        if (QString pooled = StringPool::intern(s); !pooled.isNull())
            s = pooled;
        slot.kept[1] = slot.kept[0];
        slot.value[1] = std::move(slot.value[0]);
        slot.kept[0] = key;
        slot.value[0] = s;
        slot.candidate = 0;
    } else {
        // A value X is kept on its second arrival only if no other new value of this slot arrived
        // in between. Otherwise X simply becomes the candidate again.
        slot.candidate = hash;
    }
    return s;
}

// Views in m_scratch point into m_text; clearing m_scratch afterwards lets the next tag start with
// an empty list.
std::vector<XmlAttribute> XmlReader::takeAttributes()
{
    // One allocation of the right size, each attribute built in its place.
    std::vector<XmlAttribute> out;
    out.reserve(m_scratch.size());
    for (const RawAttribute &a : m_scratch)
        out.push_back({ internName(a.name), decodeValue(a.value) });
    m_scratch.clear();
    return out;
}

// On success, m_pos lands just past the terminator: from "<!-- x -->y" it stops at "y". On
// failure, m_pos is unchanged for the message.
void XmlReader::skipPast(const char *terminator, const char *what)
{
    const qsizetype found = m_text.sliced(m_pos).indexOf(QByteArrayView(terminator));
    if (found < 0)
        fail(QStringLiteral("%1没有结束").arg(QString::fromUtf8(what)));
    m_pos += found + static_cast<qsizetype>(std::strlen(terminator));
}

// Bracket counting lets a ">" inside an internal subset pass. Running off the end fails with m_pos
// at the text size.
void XmlReader::skipDoctype()
{
    int brackets = 0;
    for (; m_pos < m_text.size(); ++m_pos) {
        const char c = m_text[m_pos];
        if (c == '[')
            ++brackets;
        else if (c == ']')
            --brackets;
        else if (c == '>' && brackets <= 0) {
            ++m_pos;
            return;
        }
    }
    fail(QStringLiteral("文档类型声明没有结束"));
}

// Appends raw views to m_scratch until the tag ends. In declaration mode only "?>" ends it, so a
// ">" or "/" there is read as an attribute name start and rejected.
void XmlReader::readAttributes(StartTag &tag, QByteArrayView owner, bool declaration)
{
    const qsizetype n = m_text.size();
    const char *t = m_text.data();
    for (;;) {
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n)
            fail(QStringLiteral("的开始标记不完整"), owner);
        const char c = t[m_pos];
        if (declaration) {
            if (c == '?' && m_pos + 1 < n && t[m_pos + 1] == '>') {
                m_pos += 2;
                return;
            }
        } else if (c == '>') {
            ++m_pos;
            return;
        } else if (c == '/') {
            ++m_pos;
            while (m_pos < n && isBlank(t[m_pos]))
                ++m_pos;
            if (m_pos >= n || t[m_pos] != '>')
                fail(QStringLiteral("的开始标记中有多余的“/”"), owner);
            ++m_pos;
            tag.empty = true;
            return;
        }
        const qsizetype nameStart = m_pos;
        m_pos = nameEnd(t, m_pos, n, 3);
        if (m_pos == nameStart)
            fail(QStringLiteral("的开始标记中有意外的“%1”").arg(QChar(uchar(c))), owner);
        const QByteArrayView attrName(t + nameStart, m_pos - nameStart);
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n || t[m_pos] != '=')
            fail(QStringLiteral("的属性“%1”没有值").arg(shown(attrName)), owner);
        ++m_pos;
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n || (t[m_pos] != '"' && t[m_pos] != '\''))
            fail(QStringLiteral("的属性“%1”的值没有加引号").arg(shown(attrName)), owner);
        const char quote = t[m_pos++];
        // The value runs to the next byte of the same quote; the other quote kind, "<" and ">"
        // stay inside it. Entities are left for decodeValue.
        const void *end = std::memchr(t + m_pos, quote, size_t(n - m_pos));
        if (!end)
            fail(QStringLiteral("的属性“%1”的值缺少结束引号").arg(shown(attrName)), owner);
        const qsizetype valueEnd = static_cast<const char *>(end) - t;
        m_scratch.push_back({ attrName, QByteArrayView(t + m_pos, valueEnd - m_pos) });
        m_pos = valueEnd + 1;
    }
}

// Precondition: m_pos is at "<". Element names use mask 1, so "?" does not end them.
XmlReader::StartTag XmlReader::readStartTag()
{
    // At "<".
    const qsizetype n = m_text.size();
    const char *t = m_text.data();
    ++m_pos;
    const qsizetype nameStart = m_pos;
    m_pos = nameEnd(t, m_pos, n, 1);
    m_scratch.clear();
    StartTag tag;
    tag.name = QByteArrayView(t + nameStart, m_pos - nameStart);
    if (tag.name.isEmpty())
        fail(QStringLiteral("开始标记缺少元素名"));
    readAttributes(tag, tag.name, false);
    return tag;
}

bool XmlReader::readElement(XmlNode &into)
{
    // Returns false after consuming only blanks.
    if (!skipBlanks() || m_text[m_pos] != '<')
        return false;
    // A close tag, comment or instruction where an element must start is an error.
    if (m_pos + 1 < m_text.size()
        && (m_text[m_pos + 1] == '/' || m_text[m_pos + 1] == '!' || m_text[m_pos + 1] == '?'))
        fail(QStringLiteral("此处应为元素"));

    // One open element: its node, its name bytes for matching the close tag, and whether a child
    // has appeared.
    struct Frame
    {
        XmlNode *node;
        QByteArrayView name;
        size_t firstChild; // its children wait in m_pending from here until it closes
        bool hadChild;
    };
    std::vector<Frame> stack;
    m_pending.clear();
    const NodeArena::ReadScope reading;

    StartTag tag = readStartTag();
    into.setName(internName(tag.name));
    if (!m_scratch.empty())
        into.setAttributes(takeAttributes());
    // A self-closing root is finished at once, with no frame.
    if (tag.empty) {
        reportProgress();
        return true;
    }
    stack.push_back({ &into, tag.name, 0, false });

    const qsizetype n = m_text.size();
    const char *t = m_text.data();
    while (!stack.empty()) {
        Frame &f = stack.back();
        const void *lt = m_pos < n ? std::memchr(t + m_pos, '<', size_t(n - m_pos)) : nullptr;
        if (!lt) {
            m_pos = n;
            fail(QStringLiteral("缺少结束标记"), f.name);
        }
        const qsizetype at = static_cast<const char *>(lt) - t;
        // Only the first non-blank run before any child becomes the value. In "<a>x<!--c-->y</a>"
        // the value is "x".
        if (at > m_pos) {
            const QByteArrayView run(t + m_pos, at - m_pos);
            // Text before the first child is the element's value; layout blanks are not.
            if (!f.hadChild && f.node->value().isEmpty() && !isBlankRun(run))
                f.node->setValue(decodeValue(run));
            m_pos = at;
        }
        if (m_pos + 1 >= n)
            fail(QStringLiteral("缺少结束标记"), f.name);
        const char next = t[m_pos + 1];
        if (next == '/') {
            const char *closeName = t + m_pos + 2;
            const qsizetype nameSize = f.name.size();
            // The close tag as writers make it, spelled as the start tag: no search needed.
            if (n - (m_pos + 2) > nameSize && closeName[nameSize] == '>'
                && std::memcmp(closeName, f.name.data(), size_t(nameSize)) == 0) {
                m_pos += 3 + nameSize;
            } else {
                const void *gt = std::memchr(t + m_pos, '>', size_t(n - m_pos));
                const QByteArrayView written = trimmed(
                    QByteArrayView(closeName, (gt ? static_cast<const char *>(gt) - t : n) - m_pos - 2));
                if (!gt)
                    fail(QStringLiteral("的结束标记不完整"), f.name);
                if (!sameNameBytes(written, f.name))
                    fail(QStringLiteral("的结束标记是“</%1>”，与元素名不符").arg(shown(written)), f.name);
                m_pos = static_cast<const char *>(gt) - t + 1;
            }
            // Children join their parent all at once, so its list is allocated once.
            const auto first = m_pending.begin() + static_cast<std::ptrdiff_t>(f.firstChild);
            f.node->appendChildren(m_pending.data() + f.firstChild, m_pending.data() + m_pending.size());
            m_pending.erase(first, m_pending.end());
            stack.pop_back();
            reportProgress();
            continue;
        }
        if (next == '!') {
            if (startsWith("<!--")) {
                skipPast("-->", "注释");
            } else if (startsWith("<![CDATA[")) {
                // 9 is the length of "<![CDATA[", and m_pos - 3 drops "]]>". CDATA is not
                // unescaped and is taken only when no value exists yet.
                const qsizetype start = m_pos + 9;
                m_pos = start;
                skipPast("]]>", "字符数据段");
                if (!f.hadChild && f.node->value().isEmpty())
                    f.node->setValue(decodeGbk(QByteArrayView(t + start, m_pos - 3 - start)));
            } else {
                skipDoctype();
            }
            continue;
        }
        if (next == '?') {
            skipPast("?>", "处理指令");
            continue;
        }
        // Set before the child is read, so later text of the parent is never taken as its value.
        f.hadChild = true;
        XmlNode *parent = f.node;
        StartTag child = readStartTag();
        const QString name = internName(child.name);
        std::unique_ptr<XmlNode> node = parent->createChild(name);
        if (!node)
            fail(QStringLiteral("无法创建"), child.name);
        // The size test and the pointer comparison settle most cases before the case-blind
        // sameName is needed.
        const bool heavy = !m_heavyName.isEmpty() && name.size() == m_heavyName.size()
            && (name.constData() == m_heavyName.constData() || XmlNode::sameName(name, m_heavyName));
        // A node may come with children already made, and they count too.
        const qint64 made = 1 + node->childCount();
        m_elements += made;
        m_weight += heavy ? m_heavyCost : made;
        if (m_elements > m_maxElements)
            fail(QStringLiteral("元素超过 %1 个，不是可读取的工程文件").arg(m_maxElements));
        // Fewer elements than the limit may still need more memory than it allows: the
        // message then speaks of size, never of a count the file does not hold.
        if (m_weight > kMaxWeight)
            fail(QStringLiteral("内容过多，读取它需要的内存超过上限，不是可读取的工程文件"));
        // Typed elements arrive named already, mostly by the very instance read.
        if (const QString &given = node->name();
            given.size() != name.size() || (given.constData() != name.constData() && given != name))
            node->setName(name);
        if (!m_scratch.empty())
            node->setAttributes(takeAttributes());
        XmlNode *raw = node.get();
        // The child waits in m_pending until its parent closes. Its own frame starts after its
        // entry, so the entry stays below its children.
        m_pending.push_back(std::move(node));
        if (child.empty)
            reportProgress();
        else
            stack.push_back({ raw, child.name, m_pending.size(), false });
    }
    return true;
}

// "<?xml" counts as the declaration only when a blank or "?" follows, so "<?xml-stylesheet" is
// skipped as an instruction. A second declaration replaces the first one's attributes.
XmlReader::Declaration XmlReader::readDocument(XmlNode &root)
{
    Declaration declaration;
    bool haveRoot = false;
    while (skipBlanks()) {
        if (m_text[m_pos] != '<')
            fail(QStringLiteral("内容不是 XML 文本"));
        if (startsWith("<?xml") && m_pos + 5 < m_text.size()
            && (isBlank(m_text[m_pos + 5]) || m_text[m_pos + 5] == '?')) {
            m_pos += 5;
            m_scratch.clear();
            StartTag tag;
            // "xml" serves only as the element name in error messages.
            readAttributes(tag, "xml", true);
            declaration.present = true;
            declaration.attributes = takeAttributes();
        } else if (startsWith("<?")) {
            skipPast("?>", "处理指令");
        } else if (startsWith("<!--")) {
            skipPast("-->", "注释");
        } else if (startsWith("<!")) {
            skipDoctype();
        } else if (haveRoot) {
            fail(QStringLiteral("根级有不止一个元素"));
        } else {
            // A stray "</" at root level reaches readElement, which rejects it.
            readElement(root);
            haveRoot = true;
        }
    }
    if (!haveRoot)
        fail(QStringLiteral("没有根元素"));
    return declaration;
}

} // namespace jss::xml
