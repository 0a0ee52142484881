#pragma once

#include <QString>
#include <QStringList>

namespace jss::crypto {

// Lines of a text file that may be stored in the AES container. Loading splits at CR LF,
// LF or CR; saving ends every line, the last one included, with CR LF. Text is GBK.
class TEncryptStringList
{
public:
    explicit TEncryptStringList(const QString &keyText);

    QStringList &lines() { return m_lines; }
    const QStringList &lines() const { return m_lines; }
    const QString &keyText() const { return m_keyText; }

    // Encrypted: deciphered, or taken as plain text when the file does not decipher.
    // Raises when the file cannot be read.
    void LoadFromFile(const QString &fileName, bool encrypted);
    // Replaces the file only once the new content is complete. Raises on failure.
    void SaveToFile(const QString &fileName, bool encrypted) const;

    QString text() const;
    void setText(const QString &text);

private:
    QString m_keyText;
    QStringList m_lines;
};

} // namespace jss::crypto
