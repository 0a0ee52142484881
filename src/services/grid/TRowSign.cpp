/*
 * Turns a row key into a number. Only keys made wholly of ASCII digits convert; any other key
 * gives 0, and a numeric key that does not fit in an int raises an error.
 */
#include "services/grid/TRowSign.h"

#include "platform/base/Error.h"

namespace jss {

bool TRowSign::IsNumeric(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

int TRowSign::AsInteger() const
{
    if (!IsNumeric(m_key))
        return 0;
    bool ok = false;
    const int value = m_key.toInt(&ok, 10);
    // Only overflow can reach this point, for example "3000000000". IsNumeric has already ruled
    // out signs, spaces and other characters.
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(m_key));
    return value;
}

} // namespace jss
