#pragma once

#include "platform/base/Expected.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// An ini file in GBK on disk, with the reading rules of the Windows profile routines: names
// compared without regard to case, values trimmed, a missing file or key reads as the default.
// Every read goes to the file and every write replaces it safely at once, so a value written
// is what the next read returns, also across objects and hand edits.
namespace jss::ini {

class IniText;

class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal text, or hexadecimal after "$" or "0x", with an optional sign; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // A whole number other than 0 is true; a text that is not a whole number gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // Year-month-day with "-" or "/", optionally followed by hours:minutes[:seconds].
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const;

    QStringList readSections() const;
    QStringList readSection(const QString &section) const; // key names of the section
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    // Writes the values in one replacement of the file. The file is left as it is when it
    // cannot be written or exists but cannot be read; the message names it and the reason.
    [[nodiscard]] Status writeValues(const QList<Entry> &values);

    // Writers raise jss::Error with the message of writeValues.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1" / "0"
    void writeDateTime(const QString &section, const QString &key, const QDateTime &value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Parsing rules of readInteger and readDateTime, for values that come from elsewhere.
    static bool parseInteger(const QString &text, int *value);
    static QDateTime parseDateTime(const QString &text);
    static QString dateTimeText(const QDateTime &value);

private:
    IniText load() const;
    Expected<IniText> loadForWrite() const;
    Failure writeFailure(const QString &reason) const;
    void saveOrRaise(const IniText &text);

    QString m_fileName;
};

} // namespace jss::ini
