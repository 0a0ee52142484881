/*
 * Fills a project header from the root start tag of a project file alone, without parsing the
 * rest. ScanToElement finds where the element name ends, LoadHeaderFromBytes finds the closing ">"
 * and rebuilds the tag as an empty element for XmlReader, and LoadHeaderFromFile reads the file
 * with a size cap before handing the bytes over.
 */
#include "model/file/HeaderReader.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Gbk.h"
#include "platform/xml/XmlReader.h"

#include <QFile>

namespace jss {

namespace {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Example: in `<jsswj v="1">` with name "jsswj", the letters match at indices 1 to 5, so the
// result is 6, the blank before the attributes.
qsizetype ScanToElement(QByteArrayView text, const QString &name)
{
    // The name is converted to GBK so that it is compared byte by byte with the file's text; an
    // empty name gives -1.
    const QByteArray letters = text::toGbk(name);
    if (letters.isEmpty())
        return -1;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            return -1;
        if (text[i] != '<') {
            ++i;
            continue;
        }
        ++i;
        qsizetype matched = 0;
        while (matched < letters.size()) {
            while (i < n && isBlank(text[i]))
                ++i;
            if (i >= n)
                return -1;
            // After a mismatch, `i` is already past the failing byte, and the scan for the next
            // "<" resumes from there.
            if (text[i++] != letters[matched])
                break;
            ++matched;
        }
        if (matched == letters.size())
            return i;
    }
    return -1;
}

void LoadHeaderFromBytes(xml::XmlNode &header, const QByteArray &bytes, bool encrypted)
{
    header.deleteChildren();
    const QByteArray text = encrypted ? crypto::decryptOrPlain(bytes, ProjectFileKey) : bytes;
    const qsizetype start = ScanToElement(text, header.name());
    // With no start tag, the only change is the dropped children.
    if (start < 0)
        return;
    // The start tag runs to the first ">" outside quotes.
    qsizetype end = start;
    char quote = 0;
    // Quotes are tracked so that a ">" inside a value, as in a="x>y", does not end the tag.
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (end >= text.size())
        throw Error(QStringLiteral("工程文件头不完整：“%1”的开始标记没有结束。").arg(header.name()));
    QByteArrayView attributes = QByteArrayView(text).sliced(start, end - start).trimmed();
    // A self-closing tag's own "/" is dropped so the rebuilt tag does not end up with two.
    if (attributes.endsWith('/'))
        attributes.chop(1);
    // Rebuilt as an empty element so that the reader gets a complete element with no children and
    // never sees the rest of the file.
    const QByteArray tag = "<" + text::toGbk(header.name()) + " " + attributes.toByteArray() + " />";
    xml::XmlReader reader(tag);
    reader.readElement(header);
}

void LoadHeaderFromFile(xml::XmlNode &header, const QString &fileName, bool encrypted)
{
    Expected<QByteArray> bytes = fs::readRegularFile(fileName, TQNNativeXML::MaxProjectFileBytes);
    if (!bytes)
        throw Error(bytes.message());
    LoadHeaderFromBytes(header, *bytes, encrypted);
}

} // namespace jss
