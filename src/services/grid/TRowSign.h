#pragma once

#include <QObject>
#include <QString>

namespace jss {

// The key of a grid row: the value of the key field of the database row the grid row
// shows. It rides on cell (0, r) of the row.
class TRowSign : public QObject
{
public:
    explicit TRowSign(const QString &key = {})
        : m_key(key)
    {
    }

    QString AsString() const { return m_key; }
    // The key as a number when it is all digits, else 0. Raises jss::Error for digits
    // beyond the 32-bit range.
    int AsInteger() const;
    // Not empty and ASCII digits only ("-" and "." are not digits).
    static bool IsNumeric(const QString &text);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    QString m_key;
    int m_tag = 0;
};

} // namespace jss
