/*
 * Reads and writes each setting of the settings file through its SettingKey: the value overloads
 * turn stored text into the key's type, falling back to the key's default when the text is missing
 * or unreadable, and the setValue overloads turn a value into text for store. Writes that fail
 * stay in m_unsaved, which stored consults before the file, so changed settings still read back
 * within the run and are written together with the next change. Colours, bracket characters and
 * the quantity decimals are copied into fields or the global at construction, and their setters
 * refresh those copies.
 */
#include "services/config/TSysConfig.h"

#include "model/tree/TypedAttributes.h"
#include "platform/fs/ProgramFolder.h"

#include <algorithm>

namespace jss {

// The global instance; null until something assigns it.
TSysConfig *SysConfig = nullptr;

namespace {

QString text(QStringView s)
{
    return s.toString();
}

// A character as the user sees it: a surrogate pair (a GB18030 four-byte character) stays whole.
QString firstChar(const QString &s)
{
    // Example: "{}" gives "{"; a value that opens with a surrogate pair gives both of its units.
    return s.left(s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1);
}

QString lastChar(const QString &s)
{
    const qsizetype n = s.size();
    // Mirrors firstChar from the end; for a one-character value such as "|" both ends are that
    // same character.
    return s.right(n > 1 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate() ? 2 : 1);
}

QString fileNamePart(const QString &path)
{
    // Both separators are checked so that backslash and slash paths both lose their folder; with
    // neither, the index is -1 and mid(0) keeps the whole text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

int inRange(const SettingKey<int> &key, int v)
{
    // Example: AutoSaveMinutes allows 0 to MaxAutoSaveMinutes, so -5 clamps to 0; GridStyle allows
    // 0 to 5 with Fallback, so 9 reads as its default 1.
    if (v >= key.low && v <= key.high)
        return v;
    return key.outOfRange == OutOfRange::Clamp ? std::clamp(v, key.low, key.high) : key.fallback;
}

} // namespace

TSysConfig::TSysConfig(const QString &fileName)
    : IniFile(fileName.isEmpty() ? fs::programPath(QStringLiteral("系统设置.ini")) : fileName)
{
    // The fields are filled from the file once here; the colour and bracket setters keep them
    // current afterwards.
    FNotEditableColor = GetNotEditableColor();
    FSelectedNodeColor = GetSelectedNodeColor();
    FOddRowColor = GetOddRowColor();
    FEvenRowColor = GetEvenRowColor();
    FSelectedRowColor = GetSelectedRowColor();
    FActiveCellColor = GetActiveCellColor();
    FErrorColor = GetErrorColor();
    FQDColor = GetQDColor();
    FCalcOpenChar = GetCalcOpenChar();
    FCalcCloseChar = GetCalcCloseChar();
    FNoteOpenChar = GetNoteOpenChar();
    FNoteCloseChar = GetNoteCloseChar();
    // The global quantity decimals take the stored value, whose default is the global's own
    // current value.
    jss::SetQuantityDecimal(GetQuantityDecimal());
}

namespace {

// Names are compared as the file compares them.
bool isKey(const ini::IniFile::Entry &e, QStringView section, QStringView key)
{
    return e.section.compare(section, Qt::CaseInsensitive) == 0
        && e.key.compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

QString TSysConfig::stored(QStringView section, QStringView key) const
{
    // Pending values win over the file, so a setting whose write failed still reads as set.
    for (const Entry &e : m_unsaved)
        if (isKey(e, section, key))
            return e.value;
    return readString(text(section), text(key), QString());
}

void TSysConfig::store(QStringView section, QStringView key, const QString &value)
{
    // Any earlier pending value of the same key is dropped, so each key appears at most once.
    m_unsaved.removeIf([&](const Entry &e) { return isKey(e, section, key); });
    m_unsaved.append({ text(section), text(key), value });
    // All pending values are written together, which retries the ones that failed before.
    const Status written = writeValues(m_unsaved);
    if (written) {
        m_unsaved.clear();
        m_failure.reset();
        m_told = false;
        return;
    }
    // The user is told once per run of failures: m_told is cleared only by a successful write, so
    // a failure after a success is told again.
    m_failure = written.failure();
    if (m_told)
        return;
    m_told = true;
    if (m_notice)
        m_notice(QStringLiteral("设置无法保存。%1\n程序可以继续使用，但更改的设置在关闭程序后不会保留。")
                     .arg(written.message()));
}

bool TSysConfig::value(const SettingKey<bool> &key) const
{
    int v = 0;
    // Any non-zero number reads as true; text that is not a number gives the default.
    return parseInteger(stored(key.section, key.key), &v) ? v != 0 : key.fallback;
}

int TSysConfig::value(const SettingKey<int> &key) const
{
    int v = 0;
    // An unreadable value takes the default, and either one then passes through inRange.
    return inRange(key, parseInteger(stored(key.section, key.key), &v) ? v : key.fallback);
}

// An empty value is no value: it reads as the default, as a missing key does.
QString TSysConfig::value(const SettingKey<QStringView> &key) const
{
    const QString value = stored(key.section, key.key);
    return value.isEmpty() ? text(key.fallback) : value;
}

QDateTime TSysConfig::value(const SettingKey<QDateTime> &key) const
{
    const QDateTime value = parseDateTime(stored(key.section, key.key));
    if (value.isValid())
        return value;
    // LastPurgeDate has no default of its own, so a missing or bad date reads as the current
    // moment.
    return key.fallback.isValid() ? key.fallback : QDateTime::currentDateTime();
}

// A colour that does not read (a typing slip, an empty value) must not stop the program from
// starting: it falls back to its default like every other setting.
VclColor TSysConfig::value(const SettingKey<VclColor> &key) const
{
    return colorFromText(stored(key.section, key.key)).value_or(key.fallback);
}

void TSysConfig::setValue(const SettingKey<bool> &key, bool v)
{
    store(key.section, key.key, v ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSysConfig::setValue(const SettingKey<int> &key, int v)
{
    // The number is brought into range before it is stored, so a value written here is always one
    // that reads back unchanged.
    store(key.section, key.key, QString::number(inRange(key, v)));
}

void TSysConfig::setValue(const SettingKey<QStringView> &key, const QString &v)
{
    store(key.section, key.key, v);
}

void TSysConfig::setValue(const SettingKey<QDateTime> &key, const QDateTime &v)
{
    store(key.section, key.key, dateTimeText(v));
}

void TSysConfig::setValue(const SettingKey<VclColor> &key, VclColor v)
{
    store(key.section, key.key, colorToText(v));
}

void TSysConfig::setColor(const SettingKey<VclColor> &key, VclColor v, VclColor &cached)
{
    setValue(key, v);
    // The cached field is set even when the write failed, matching the pending value that stored
    // returns.
    cached = v;
}

int TSysConfig::GetQuantityDecimal() const
{
    // A copy of the key whose default is the current global, so a missing value keeps what the
    // program already uses (3 if it was never set).
    SettingKey<int> key = sysconfig::QuantityDecimal;
    key.fallback = QuantityDecimal();
    return value(key);
}

void TSysConfig::SetQuantityDecimal(int v)
{
    setValue(sysconfig::QuantityDecimal, v);
    // The global gets the same ranged value that was stored; for example, 15 becomes 10.
    jss::SetQuantityDecimal(inRange(sysconfig::QuantityDecimal, v));
}

QString TSysConfig::GetSkinFile() const
{
    const QString name = fileNamePart(value(sysconfig::SkinFile));
    // An empty value, or one that names only a folder, gives the skins folder itself with a
    // trailing slash.
    if (name.isEmpty())
        return fs::programPath(QStringLiteral("skins")) + QLatin1Char('/');
    return fs::programPath(QStringLiteral("skins/") + name);
}

void TSysConfig::SetSkinFile(const QString &path)
{
    // Only the file name is stored; on reading, the folder is always the program's skins folder.
    setValue(sysconfig::SkinFile, fileNamePart(path));
}

void TSysConfig::SetCalcBrackets(const QString &v)
{
    setValue(sysconfig::CalcBrackets, v);
    // The cached characters are read back, so setting an empty value gives the default's
    // characters.
    FCalcOpenChar = GetCalcOpenChar();
    FCalcCloseChar = GetCalcCloseChar();
}

void TSysConfig::SetNoteBrackets(const QString &v)
{
    setValue(sysconfig::NoteBrackets, v);
    FNoteOpenChar = GetNoteOpenChar();
    FNoteCloseChar = GetNoteCloseChar();
}

QString TSysConfig::GetCalcOpenChar() const
{
    return firstChar(GetCalcBrackets());
}

QString TSysConfig::GetCalcCloseChar() const
{
    return lastChar(GetCalcBrackets());
}

QString TSysConfig::GetNoteOpenChar() const
{
    return firstChar(GetNoteBrackets());
}

QString TSysConfig::GetNoteCloseChar() const
{
    return lastChar(GetNoteBrackets());
}

} // namespace jss
