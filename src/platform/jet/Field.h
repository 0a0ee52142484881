#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace jss::jet {

class Query;

// One column of the current row (or of the row being edited or appended).
class Field
{
public:
    Field(Query *query, int index)
        : m_query(query)
        , m_index(index)
    {
    }

    const QString &name() const;
    bool isNull() const;
    // NULL reads as "" or 0; a float reads in the FloatToText form.
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    // Invalid QDateTime for NULL.
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    QVariant value() const;

    // Only while the query is in edit or append state.
    void setAsString(const QString &value) const;
    void setAsInteger(qint64 value) const;
    void setAsFloat(double value) const;
    void setAsDateTime(const QDateTime &value) const;
    void setAsBytes(const QByteArray &value) const;
    void setNull() const;

    void saveToFile(const QString &path) const;
    void loadFromFile(const QString &path) const;

private:
    Query *m_query;
    int m_index;
};

} // namespace jss::jet
