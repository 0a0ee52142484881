/*
 * Reads and writes one cell of a Query's current row, converting between the stored QVariant and
 * the typed form a caller asks for. Getters read an invalid variant (NULL) as empty text, zero or
 * an invalid QDateTime, and throw Error when text cannot be read as the requested type. Setters go
 * through Query::setCell. setAsString and setAsDateTime keep date columns in the
 * storedDateTimeText form. The file helpers move the cell's bytes to or from disk.
 */
#include "platform/jet/Field.h"

#include "platform/base/Error.h"
#include "platform/fs/SafeWrite.h"
#include "platform/jet/DateTimeText.h"
#include "platform/jet/Query.h"
#include "platform/util/Utils.h"

#include <QFile>

#include <cmath>

namespace jss::jet {

const QString &Field::name() const
{
    return m_query->m_columns[static_cast<size_t>(m_index)].name;
}

QVariant Field::value() const
{
    return m_query->cell(m_index);
}

bool Field::isNull() const
{
    // NULL is an invalid QVariant, which is what setNull stores and what blank text written to a
    // number or date column stores.
    return !value().isValid();
}

QString Field::asString() const
{
    // A grid fill reads every field of every row as text: no QVariant in between.
    if (std::optional<QString> text = m_query->loadedText(m_index))
        return *std::move(text);
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
        return FloatToText(v.toDouble());
    // Blob bytes are read as UTF-8 text.
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return std::llround(v.toDouble());
    default: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        // Text is tried as an integer first, so long values keep full precision. A double is
        // accepted next only when its magnitude is below 9.2e18, just under the qint64 limit,
        // before rounding.
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        if (ok && std::fabs(d) < 9.2e18)
            return std::llround(d);
        throw Error(QStringLiteral("字段\"%1\"的值\"%2\"不是有效的整数").arg(name(), t));
    }
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    default: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        throw Error(QStringLiteral("字段\"%1\"的值\"%2\"不是有效的数值").arg(name(), t));
    }
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Numbers are Jet serial day counts, so 0.5 reads as 1899-12-30 at 12:00.
        return dateTimeFromSerial(v.toDouble());
    default: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        const QDateTime d = parseDateTimeText(t);
        if (!d.isValid())
            throw Error(QStringLiteral("字段\"%1\"的值\"%2\"不是有效的日期时间").arg(name(), t));
        return d;
    }
    }
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Any other type goes through asString, so a number gives the UTF-8 bytes of its text form.
    return asString().toUtf8();
}

// A text written into a number or date column converts or is refused, as Jet does; an empty
// text clears the field. Date columns keep one sortable form, whatever form the caller wrote.
void Field::setAsString(const QString &value) const
{
    // Columns that are neither number nor date take the text untouched, even when it is empty or
    // blank.
    const ColumnType type = m_query->m_columns[static_cast<size_t>(m_index)].type;
    if (type != ColumnType::Number && type != ColumnType::Date) {
        m_query->setCell(m_index, value);
        return;
    }
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        m_query->setCell(m_index, QVariant());
        return;
    }
    if (type == ColumnType::Date) {
        if (const QDateTime d = parseDateTimeText(trimmed); d.isValid()) {
            m_query->setCell(m_index, storedDateTimeText(d));
            return;
        }
    } else {
        bool ok = false;
        // Integer parsing comes first so that a value such as 9007199254740993 stays exact, which
        // a double would round. A double that is not finite is refused.
        if (const qlonglong n = trimmed.toLongLong(&ok); ok) {
            m_query->setCell(m_index, QVariant(n));
            return;
        }
        if (const double d = trimmed.toDouble(&ok); ok && std::isfinite(d)) {
            m_query->setCell(m_index, QVariant(d));
            return;
        }
    }
    // Reached when date or number text reads as neither form. The message shows the value
    // untrimmed.
    throw Error(QStringLiteral("数据类型转换错误：字段\"%1\"不能保存\"%2\"。").arg(name(), value));
}

void Field::setAsInteger(qint64 value) const
{
    m_query->setCell(m_index, QVariant(static_cast<qlonglong>(value)));
}

void Field::setAsFloat(double value) const
{
    m_query->setCell(m_index, QVariant(value));
}

void Field::setAsDateTime(const QDateTime &value) const
{
    // An invalid QDateTime stores NULL rather than empty text.
    m_query->setCell(m_index, value.isValid() ? QVariant(storedDateTimeText(value)) : QVariant());
}

void Field::setAsBytes(const QByteArray &value) const
{
    m_query->setCell(m_index, QVariant(value));
}

void Field::setNull() const
{
    m_query->setCell(m_index, QVariant());
}

void Field::saveToFile(const QString &path) const
{
    // The Status from fs::replaceFile carries the message that is thrown on failure.
    if (const Status written = fs::replaceFile(path, asBytes()); !written)
        throw Error(written.message());
}

void Field::loadFromFile(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取文件\"%1\"").arg(path));
    // The whole file is read into memory and stored as a byte-array cell, never as text.
    setAsBytes(f.readAll());
}

} // namespace jss::jet
