/*
 * Holds an ini file as a list of parsed lines, each keeping its own bytes and line break, so
 * bytes() gives back the input unchanged until something is edited. The constructor cuts the input
 * into lines, and parseLine marks each one as a comment, a section header, an entry or anything
 * else, storing the decoded name and where an entry's value starts. Lookups walk the lines in
 * order: findSection finds the first matching header, sectionEnd finds the next header, and
 * findKey searches the entries between them. The editing methods touch only their own lines and
 * build new lines through parseLine, so each line's kind, name and value offset stay consistent.
 */
#include "platform/ini/IniText.h"

#include "platform/base/Error.h"
#include "platform/text/Gbk.h"

namespace jss::ini {

namespace {

// The bytes treated as blank around names and values. '\n' cannot occur here, because the
// constructor has already split lines on it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks are ASCII and no GBK trail byte is ever one of them, so trimming bytes is safe.
QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

// Both sections and keys are matched with this, so "[Main]" and "[MAIN]" name the same section.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Either byte would end the line once written, so setValue refuses names that contain one.
bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

// Example: "a\r\nb" gives line "a" with eol "\r\n" and line "b" with an empty eol. A trailing "\n"
// adds no empty last line, because the loop stops at bytes.size(). Empty input gives no lines.
IniText::IniText(const QByteArray &bytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        QByteArray text;
        QByteArray eol;
        if (nl < 0) {
            text = bytes.mid(pos);
            pos = bytes.size();
        } else {
            text = bytes.mid(pos, nl - pos);
            eol = "\n";
            // A '\r' just before the '\n' counts as part of the line break, so "\r\n" files are
            // written back with "\r\n". A '\r' anywhere else stays in the text.
            if (text.endsWith('\r')) {
                text.chop(1);
                eol = "\r\n";
            }
            pos = nl + 1;
        }
        m_lines.push_back(parseLine(std::move(text), std::move(eol)));
    }
}

IniText::Line IniText::parseLine(QByteArray text, QByteArray eol)
{
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const QByteArrayView t(line.text);
    qsizetype i = 0;
    while (i < t.size() && isBlank(t[i]))
        ++i;
    // An empty or all-blank line stays Kind::Other with no name.
    if (i == t.size())
        return line;
    if (t[i] == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    if (t[i] == '[') {
        // "]" can be the second byte of a GBK character: walk whole characters.
        for (qsizetype j = i + 1; j < t.size(); j += text::charLengthAt(t, j)) {
            if (t[j] == ']') {
                line.kind = Kind::Section;
                // The name is exactly what lies between the brackets, untrimmed: "[ a ]" gives " a
                // ". Anything after the ']' is ignored.
                line.name = text::fromGbk(t.sliced(i + 1, j - i - 1));
                return line;
            }
        }
        // Without its "]" the line is read as an entry, as Windows does.
    }
    // "=" (0x3D) is never part of a GBK or GB18030 multi-byte character.
    const qsizetype eq = line.text.indexOf('=', i);
    // A line with no '=' stays Kind::Other. This includes a '[' line that has no ']'.
    if (eq < 0)
        return line;
    // The key is trimmed on both sides, so "  k  = v" gives "k". A line whose '=' comes first gets
    // no key and stays Kind::Other.
    const QByteArrayView key = trimmed(t.sliced(i, eq - i));
    if (key.isEmpty())
        return line;
    line.kind = Kind::Entry;
    line.name = text::fromGbk(key);
    qsizetype v = eq + 1;
    while (v < t.size() && isBlank(t[v]))
        ++v;
    // valueAt skips the blanks after '=', so "k = v" gives 4. Trailing blanks stay in the text and
    // are trimmed by value().
    line.valueAt = v;
    return line;
}

// Joining each line's text and eol restores the original bytes of every line that was not edited.
QByteArray IniText::bytes() const
{
    QByteArray out;
    for (const Line &line : m_lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

qsizetype IniText::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

// Returns one past the section's last line: the next header, or the line count. Lines before the
// first header belong to no section.
qsizetype IniText::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(m_lines.size()) && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype IniText::findKey(qsizetype header, const QString &key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

// Example: the text "k = 'x y' " trims to "'x y'" and returns "x y". Quotes are removed only when
// the same quote character opens and closes the value.
std::optional<QString> IniText::value(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype at = findKey(header, key);
    if (at < 0)
        return std::nullopt;
    const Line &line = m_lines[at];
    QByteArrayView v = trimmed(QByteArrayView(line.text).sliced(line.valueAt));
    // Windows drops quotes that enclose the whole value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return text::fromGbk(v);
}

bool IniText::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

// Keeps the first spelling of each name and drops later headers that match it in any letter case.
QStringList IniText::sectionNames() const
{
    QStringList names;
    for (const Line &line : m_lines)
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    return names;
}

QStringList IniText::keyNames(const QString &section) const
{
    QStringList names;
    const qsizetype header = findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry && !names.contains(m_lines[i].name, Qt::CaseInsensitive))
            names.append(m_lines[i].name);
    return names;
}

// Uses the file's first line break. A file with none (empty, or one line) gets "\r\n".
QByteArray IniText::lineBreak() const
{
    for (const Line &line : m_lines)
        if (!line.eol.isEmpty())
            return line.eol;
    return QByteArrayLiteral("\r\n");
}

void IniText::setValue(const QString &section, const QString &key, const QString &value)
{
    // A ']' would end the header early when the line is read back, because parseLine stops at the
    // first ']'.
    if (section.isEmpty() || hasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw Error(QStringLiteral("无效的配置节名“%1”。").arg(section));
    // On read-back, '=' would split the key, surrounding blanks would be trimmed away, and a
    // leading ';' or '[' would turn the line into a comment or a header.
    if (key.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')) || key.trimmed() != key
        || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        throw Error(QStringLiteral("无效的配置项名“%1”。").arg(key));
    // A line break would split the entry and turn its tail into a line of its own.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = text::toGbk(flat);

    const qsizetype header = findSection(section);
    if (header >= 0) {
        const qsizetype at = findKey(header, key);
        if (at >= 0) {
            Line &line = m_lines[at];
            // Keeps everything before valueAt (the key, '=' and the blanks after it), so "k = old"
            // becomes "k = new". valueAt stays valid because that prefix does not change.
            line.text = line.text.left(line.valueAt) + bytes;
            return;
        }
        // After the last entry, so comments and blank lines that lead into the next section stay there.
        qsizetype after = header;
        const qsizetype end = sectionEnd(header);
        // Non-blank Other lines count as content, but comments and blank lines do not. Those that
        // follow the last entry therefore stay below the new line. A section with no entries gets
        // its key right after the header.
        for (qsizetype i = header + 1; i < end; ++i)
            if (m_lines[i].kind == Kind::Entry
                || (m_lines[i].kind == Kind::Other && !trimmed(m_lines[i].text).isEmpty()))
                after = i;
        const QByteArray eol = lineBreak();
        // The line being inserted after may be the file's last line with no break. Giving it one
        // keeps the new line from joining it.
        if (m_lines[after].eol.isEmpty())
            m_lines[after].eol = eol;
        m_lines.insert(m_lines.begin() + after + 1, parseLine(text::toGbk(key) + '=' + bytes, eol));
        return;
    }
    // The section is missing: its header and entry are appended at the end of the file.
    const QByteArray eol = lineBreak();
    if (!m_lines.empty() && m_lines.back().eol.isEmpty())
        m_lines.back().eol = eol;
    m_lines.push_back(parseLine('[' + text::toGbk(section) + ']', eol));
    m_lines.push_back(parseLine(text::toGbk(key) + '=' + bytes, eol));
}

bool IniText::removeKey(const QString &section, const QString &key)
{
    const qsizetype header = findSection(section);
    const qsizetype at = header < 0 ? -1 : findKey(header, key);
    if (at < 0)
        return false;
    // Only the first matching entry goes. A later duplicate in the same section then becomes the
    // one value() returns.
    m_lines.erase(m_lines.begin() + at);
    return true;
}

bool IniText::removeSection(const QString &section)
{
    // Every section of the name goes, so an erased group cannot come back from a duplicate.
    bool removed = false;
    // The search restarts from the top each time because erasing shifts indices. Each pass removes
    // one header together with everything up to the next header, its comments included.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
        removed = true;
    }
    return removed;
}

} // namespace jss::ini
