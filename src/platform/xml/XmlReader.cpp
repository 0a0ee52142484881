#include "platform/xml/XmlReader.h"

#include "platform/base/Error.h"
#include "platform/xml/GbkCodec.h"

#include <algorithm>
#include <cstring>

namespace jss::xml {

namespace {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameNameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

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
    if (digits.isEmpty() || digits.size() > 8)
        return -1;
    bool ok = false;
    const qint64 code = digits.toLongLong(&ok, hex ? 16 : 10);
    if (!ok || code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    for (QChar c : digits)
        if (c == u'+' || c == u'-' || c.isSpace())
            return -1;
    return code;
}

// A name as an error message shows it: decoded, and cut when it runs long.
QString shown(QByteArrayView name)
{
    return decodeGbk(name.first(std::min<qsizetype>(name.size(), 64)));
}

} // namespace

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
    throw Error(QStringLiteral("XML error at byte %1: %2").arg(m_pos).arg(what));
}

void XmlReader::fail(const QString &what, QByteArrayView element) const
{
    fail(QStringLiteral("element \"%1\" %2").arg(shown(element), what));
}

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

QString XmlReader::internName(QByteArrayView bytes)
{
    // A project has a handful of element and attribute names repeated a million times:
    // share one string for each.
    const auto same = [&](const QByteArray &key) {
        return key.size() == bytes.size()
            && std::memcmp(key.constData(), bytes.data(), size_t(bytes.size())) == 0;
    };
    constexpr size_t slots = 256;
    if (m_nameSlots.empty())
        m_nameSlots.resize(slots);
    size_t hash = size_t(bytes.size());
    for (char c : bytes)
        hash = hash * 31 + static_cast<unsigned char>(c);
    unsigned short &slot = m_nameSlots[hash % slots];
    if (slot != 0 && same(m_names[slot - 1].first))
        return m_names[slot - 1].second;
    for (size_t i = 0; i < m_names.size(); ++i)
        if (same(m_names[i].first)) {
            slot = static_cast<unsigned short>(i + 1);
            return m_names[i].second;
        }
    QString name = decodeGbk(bytes);
    if (m_names.size() < 1024) {
        m_names.emplace_back(bytes.toByteArray(), name);
        slot = static_cast<unsigned short>(m_names.size());
    }
    return name;
}

QString XmlReader::decodeValue(QByteArrayView raw)
{
    constexpr qsizetype cacheable = sizeof(CachedValue::bytes);
    if (raw.isEmpty())
        return QString();
    // Small texts (headers, clipboard fragments) are not worth a cache.
    if (raw.size() > cacheable || m_text.size() < 65536) {
        QString s = decodeGbk(raw);
        return raw.contains('&') ? unescapeXml(s) : s;
    }
    if (m_values.empty())
        m_values.resize(4096);
    size_t hash = 2166136261u;
    for (char c : raw)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    CachedValue &slot = m_values[hash % m_values.size()];
    const bool sameKey
        = slot.size == raw.size() && std::memcmp(slot.bytes, raw.data(), size_t(raw.size())) == 0;
    if (sameKey && slot.admitted)
        return slot.value;
    QString s = decodeGbk(raw);
    if (raw.contains('&'))
        s = unescapeXml(s);
    // A value is kept on its second sighting only: unique values (formulas, quantities)
    // then pass through without evicting the ones that do repeat.
    if (sameKey) {
        slot.value = s;
        slot.admitted = true;
    } else {
        if (slot.admitted) {
            slot.value = QString();
            slot.admitted = false;
        }
        slot.size = static_cast<unsigned char>(raw.size());
        std::memcpy(slot.bytes, raw.data(), size_t(raw.size()));
    }
    return s;
}

std::vector<XmlAttribute> XmlReader::takeAttributes()
{
    // One allocation of the right size instead of the growth steps of the scratch list.
    std::vector<XmlAttribute> out(
        std::make_move_iterator(m_scratch.begin()), std::make_move_iterator(m_scratch.end()));
    m_scratch.clear();
    return out;
}

void XmlReader::skipPast(const char *terminator, const char *what)
{
    const qsizetype found = m_text.sliced(m_pos).indexOf(QByteArrayView(terminator));
    if (found < 0)
        fail(QStringLiteral("%1 is not closed").arg(QLatin1String(what)));
    m_pos += found + static_cast<qsizetype>(std::strlen(terminator));
}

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
    fail(QStringLiteral("document type is not closed"));
}

void XmlReader::readAttributes(StartTag &tag, QByteArrayView owner, bool declaration)
{
    const qsizetype n = m_text.size();
    const char *t = m_text.data();
    for (;;) {
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n)
            fail(QStringLiteral("has an unfinished start tag"), owner);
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
                fail(QStringLiteral("has a stray \"/\" in its start tag"), owner);
            ++m_pos;
            tag.empty = true;
            return;
        }
        const qsizetype nameStart = m_pos;
        while (m_pos < n && !isBlank(t[m_pos]) && t[m_pos] != '=' && t[m_pos] != '>' && t[m_pos] != '/'
            && t[m_pos] != '<' && t[m_pos] != '"' && t[m_pos] != '\'' && t[m_pos] != '?')
            ++m_pos;
        if (m_pos == nameStart)
            fail(QStringLiteral("has an unexpected \"%1\" in its start tag").arg(QChar(uchar(c))), owner);
        const QByteArrayView attrName(t + nameStart, m_pos - nameStart);
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n || t[m_pos] != '=')
            fail(QStringLiteral("has an attribute \"%1\" without a value").arg(shown(attrName)), owner);
        ++m_pos;
        while (m_pos < n && isBlank(t[m_pos]))
            ++m_pos;
        if (m_pos >= n || (t[m_pos] != '"' && t[m_pos] != '\''))
            fail(QStringLiteral("has an attribute \"%1\" whose value is not quoted").arg(shown(attrName)),
                owner);
        const char quote = t[m_pos++];
        const void *end = std::memchr(t + m_pos, quote, size_t(n - m_pos));
        if (!end)
            fail(QStringLiteral("has an attribute \"%1\" whose value is not closed").arg(shown(attrName)),
                owner);
        const qsizetype valueEnd = static_cast<const char *>(end) - t;
        m_scratch.push_back(
            { internName(attrName), decodeValue(QByteArrayView(t + m_pos, valueEnd - m_pos)) });
        m_pos = valueEnd + 1;
    }
}

XmlReader::StartTag XmlReader::readStartTag()
{
    // At "<".
    const qsizetype n = m_text.size();
    const char *t = m_text.data();
    ++m_pos;
    const qsizetype nameStart = m_pos;
    while (m_pos < n && !isBlank(t[m_pos]) && t[m_pos] != '>' && t[m_pos] != '/' && t[m_pos] != '<'
        && t[m_pos] != '=' && t[m_pos] != '"' && t[m_pos] != '\'')
        ++m_pos;
    m_scratch.clear();
    StartTag tag;
    tag.name = QByteArrayView(t + nameStart, m_pos - nameStart);
    if (tag.name.isEmpty())
        fail(QStringLiteral("a start tag has no element name"));
    readAttributes(tag, tag.name, false);
    return tag;
}

bool XmlReader::readElement(XmlNode &into)
{
    if (!skipBlanks() || m_text[m_pos] != '<')
        return false;
    if (m_pos + 1 < m_text.size()
        && (m_text[m_pos + 1] == '/' || m_text[m_pos + 1] == '!' || m_text[m_pos + 1] == '?'))
        fail(QStringLiteral("an element was expected"));

    struct Frame
    {
        XmlNode *node;
        QByteArrayView name;
        size_t firstChild; // its children wait in m_pending from here until it closes
        bool hadChild;
    };
    std::vector<Frame> stack;
    m_pending.clear();

    StartTag tag = readStartTag();
    into.setName(internName(tag.name));
    if (!m_scratch.empty())
        into.setAttributes(takeAttributes());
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
            fail(QStringLiteral("has no close tag"), f.name);
        }
        const qsizetype at = static_cast<const char *>(lt) - t;
        if (at > m_pos) {
            const QByteArrayView run(t + m_pos, at - m_pos);
            // Text before the first child is the element's value; layout blanks are not.
            if (!f.hadChild && f.node->value().isEmpty() && !isBlankRun(run))
                f.node->setValue(decodeValue(run));
            m_pos = at;
        }
        if (m_pos + 1 >= n)
            fail(QStringLiteral("has no close tag"), f.name);
        const char next = t[m_pos + 1];
        if (next == '/') {
            const void *gt = std::memchr(t + m_pos, '>', size_t(n - m_pos));
            const QByteArrayView closeName = trimmed(
                QByteArrayView(t + m_pos + 2, (gt ? static_cast<const char *>(gt) - t : n) - m_pos - 2));
            if (!gt)
                fail(QStringLiteral("has an unfinished close tag"), f.name);
            if (!sameNameBytes(closeName, f.name))
                fail(QStringLiteral("is closed by \"</%1>\"").arg(shown(closeName)), f.name);
            m_pos = static_cast<const char *>(gt) - t + 1;
            // Children join their parent all at once, so its list is allocated once.
            const auto first = m_pending.begin() + static_cast<std::ptrdiff_t>(f.firstChild);
            f.node->reserveChildren(f.node->childCount() + static_cast<int>(m_pending.end() - first));
            for (auto it = first; it != m_pending.end(); ++it)
                f.node->appendChild(std::move(*it));
            m_pending.erase(first, m_pending.end());
            stack.pop_back();
            reportProgress();
            continue;
        }
        if (next == '!') {
            if (startsWith("<!--")) {
                skipPast("-->", "a comment");
            } else if (startsWith("<![CDATA[")) {
                const qsizetype start = m_pos + 9;
                m_pos = start;
                skipPast("]]>", "a character data section");
                if (!f.hadChild && f.node->value().isEmpty())
                    f.node->setValue(decodeGbk(QByteArrayView(t + start, m_pos - 3 - start)));
            } else {
                skipDoctype();
            }
            continue;
        }
        if (next == '?') {
            skipPast("?>", "an instruction");
            continue;
        }
        f.hadChild = true;
        XmlNode *parent = f.node;
        StartTag child = readStartTag();
        const QString name = internName(child.name);
        std::unique_ptr<XmlNode> node = parent->createChild(name);
        if (!node)
            fail(QStringLiteral("cannot be created"), child.name);
        if (node->name() != name) // typed elements arrive named already
            node->setName(name);
        if (!m_scratch.empty())
            node->setAttributes(takeAttributes());
        XmlNode *raw = node.get();
        m_pending.push_back(std::move(node));
        if (child.empty)
            reportProgress();
        else
            stack.push_back({ raw, child.name, m_pending.size(), false });
    }
    return true;
}

XmlReader::Declaration XmlReader::readDocument(XmlNode &root)
{
    Declaration declaration;
    bool haveRoot = false;
    while (skipBlanks()) {
        if (m_text[m_pos] != '<')
            fail(QStringLiteral("the text is not XML"));
        if (startsWith("<?xml") && m_pos + 5 < m_text.size()
            && (isBlank(m_text[m_pos + 5]) || m_text[m_pos + 5] == '?')) {
            m_pos += 5;
            m_scratch.clear();
            StartTag tag;
            readAttributes(tag, "xml", true);
            declaration.present = true;
            declaration.attributes = takeAttributes();
        } else if (startsWith("<?")) {
            skipPast("?>", "an instruction");
        } else if (startsWith("<!--")) {
            skipPast("-->", "a comment");
        } else if (startsWith("<!")) {
            skipDoctype();
        } else if (haveRoot) {
            fail(QStringLiteral("more than one element stands at the root level"));
        } else {
            readElement(root);
            haveRoot = true;
        }
    }
    if (!haveRoot)
        fail(QStringLiteral("the text holds no root element"));
    return declaration;
}

} // namespace jss::xml
