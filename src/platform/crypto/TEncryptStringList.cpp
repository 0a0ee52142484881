/*
 * Loads and saves the line list. Loading reads the file, optionally deciphers it with the list's
 * key through decryptOrPlain, converts it from GBK and splits it with setText. Saving joins the
 * lines with text(), converts them to GBK, optionally enciphers them and replaces the file.
 */
#include "platform/crypto/TEncryptStringList.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/crypto/AesContainer.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/SafeWrite.h"
#include "platform/text/Gbk.h"

#include <QFile>

namespace jss::crypto {

TEncryptStringList::TEncryptStringList(const QString &keyText)
    : m_keyText(keyText)
{
}

void TEncryptStringList::LoadFromFile(const QString &fileName, bool encrypted)
{
    // The lists are project files; nothing larger than any project is read.
    Expected<QByteArray> read = fs::readRegularFile(fileName, qint64(1) << 30);
    if (!read)
        throw Error(read.message());
    QByteArray bytes = std::move(read).value();
    // Key size 0, AES-128, is used in both directions.
    if (encrypted)
        bytes = decryptOrPlain(bytes, m_keyText);
    setText(text::fromGbk(bytes));
}

void TEncryptStringList::SaveToFile(const QString &fileName, bool encrypted) const
{
    QByteArray bytes = text::toGbk(text());
    if (encrypted)
        bytes = encryptBytes(bytes, m_keyText);
    if (const Status written = fs::replaceFile(fileName, bytes); !written)
        throw Error(written.message());
}

QString TEncryptStringList::text() const
{
    QString out;
    for (const QString &line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TEncryptStringList::setText(const QString &text)
{
    // Any earlier lines are dropped first, so an empty text leaves no lines.
    m_lines.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        m_lines.append(text.mid(start, i - start));
        // CR LF counts as one break, but two CRs count as two: a, CR, CR, b gives the lines a, an
        // empty line and b.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line break still counts; a text ending in a break adds none.
    if (start < n)
        m_lines.append(text.mid(start));
}

} // namespace jss::crypto
