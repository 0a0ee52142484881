/*
 * Reads and writes ini values by reloading the whole file into an IniText on every call. Reads go
 * through load, which gives an empty text when the file cannot be opened, so every reader falls
 * back to its default. Writes go through loadForWrite, change the text and hand its bytes to
 * fs::replaceFile, so each write is one whole-file replacement. The write methods turn a failed
 * Status into a thrown Error.
 */
#include "platform/ini/IniFile.h"

#include "platform/util/DelphiInteger.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/SafeWrite.h"
#include "platform/ini/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace jss::ini {

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

IniText IniFile::load() const
{
    QFile file(m_fileName);
    // A file that is missing or cannot be opened reads as an empty text; a read error after
    // opening is not checked here.
    if (!file.open(QIODevice::ReadOnly))
        return IniText();
    return IniText(file.readAll());
}

// A file that is there but does not read must not be replaced by a text that lacks all of
// its other lines: the write fails as any other write does. A missing file is simply begun.
Expected<IniText> IniFile::loadForWrite() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Only a file that is truly absent starts out empty; an existing one that cannot be opened
        // fails the write.
        if (!QFileInfo::exists(m_fileName))
            return IniText();
        return writeFailure(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    // readAll can stop part way through. This check keeps a partly read text from replacing the
    // whole file.
    if (file.error() != QFileDevice::NoError)
        return writeFailure(file.errorString());
    return IniText(bytes);
}

Failure IniFile::writeFailure(const QString &reason) const
{
    return fail(ErrorKind::Io,
        QStringLiteral("无法写入文件“%1”：%2")
            .arg(QDir::toNativeSeparators(m_fileName), systemErrorText(reason)));
}

Status IniFile::writeValues(const QList<Entry> &values)
{
    Expected<IniText> text = loadForWrite();
    if (!text)
        return text.failure();
    // All entries change one text in memory, so several values cost a single replacement.
    for (const Entry &e : values)
        text->setValue(e.section, e.key, e.value);
    // The safe replacement names the file and says why it failed.
    return fs::replaceFile(m_fileName, text->bytes());
}

void IniFile::saveOrRaise(const IniText &text)
{
    if (const Status saved = fs::replaceFile(m_fileName, text.bytes()); !saved)
        throw Error(saved.message());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return load().value(section, key).value_or(defaultValue);
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    return ParseDelphiInteger(text, value);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    // A missing key reads as an empty string, which fails to parse, so the default comes back.
    // value is used only when parsing succeeds.
    return parseInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Goes through readInteger, so "2" is true, "0" is false and "yes" gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDateTime IniFile::parseDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // Numbers that match the pattern but name no real day, such as day 30 of month 2, give an
    // invalid QDate and so an empty result.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Without a time the value falls at 0:00. Without seconds, captured(6) is empty and toInt
    // gives 0.
    const QTime time = m.capturedLength(4) == 0
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString IniFile::dateTimeText(const QDateTime &value)
{
    // Month, day and hour without leading zeros, minutes and seconds with two digits;
    // parseDateTime reads this form back.
    return value.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
}

QDateTime IniFile::readDateTime(
    const QString &section, const QString &key, const QDateTime &defaultValue) const
{
    const QDateTime value = parseDateTime(readString(section, key, QString()));
    return value.isValid() ? value : defaultValue;
}

QStringList IniFile::readSections() const
{
    return load().sectionNames();
}

QStringList IniFile::readSection(const QString &section) const
{
    return load().keyNames(section);
}

bool IniFile::sectionExists(const QString &section) const
{
    return load().hasSection(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return load().value(section, key).has_value();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (const Status written = writeValues({ { section, key, value } }); !written)
        throw Error(written.message());
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    writeString(section, key, dateTimeText(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Expected<IniText> text = loadForWrite();
    if (!text)
        throw Error(text.message());
    // The file is saved only when the key was there, so deleting a missing key leaves the file
    // untouched and never creates it.
    if (text->removeKey(section, key))
        saveOrRaise(*text);
}

void IniFile::eraseSection(const QString &section)
{
    Expected<IniText> text = loadForWrite();
    if (!text)
        throw Error(text.message());
    // As in deleteKey, a section that is not there causes no write.
    if (text->removeSection(section))
        saveOrRaise(*text);
}

} // namespace jss::ini
