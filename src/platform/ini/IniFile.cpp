#include "platform/ini/IniFile.h"

#include "platform/util/DelphiInteger.h"

#include "platform/base/Error.h"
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
    if (!file.open(QIODevice::ReadOnly))
        return IniText();
    return IniText(file.readAll());
}

// A file that is there but does not read must not be replaced by a text that lacks all of
// its other lines: the write fails as any other write does. A missing file is simply begun.
IniText IniFile::loadForWrite() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(m_fileName))
            return IniText();
        throwWriteError();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwWriteError();
    return IniText(bytes);
}

void IniFile::throwWriteError() const
{
    throw Error(QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(m_fileName)));
}

void IniFile::save(const IniText &text)
{
    if (!fs::replaceFile(m_fileName, text.bytes()))
        throwWriteError();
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
    return parseInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDateTime IniFile::parseDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.capturedLength(4) == 0
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString IniFile::dateTimeText(const QDateTime &value)
{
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
    IniText text = loadForWrite();
    text.setValue(section, key, value);
    save(text);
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
    IniText text = loadForWrite();
    if (text.removeKey(section, key))
        save(text);
}

void IniFile::eraseSection(const QString &section)
{
    IniText text = loadForWrite();
    if (text.removeSection(section))
        save(text);
}

} // namespace jss::ini
