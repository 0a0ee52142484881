/*
 * Parses the sign, the base prefix and the digits in one pass, accumulating in 64 bits and capping
 * at 32 bits, then applies the sign.
 */
#include "platform/util/DelphiInteger.h"

#include <QString>

namespace jss {

bool ParseDelphiInteger(QStringView text, int *value)
{
    QStringView s = text;
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.sliced(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.sliced(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.sliced(2);
    }
    if (s.isEmpty())
        return false;
    quint64 n = 0;
    for (QChar c : s) {
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts.
        const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - '0'
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
            ? c.toLower().unicode() - 'a' + 10
            : -1;
        if (digit < 0)
            return false;
        n = n * base + digit;
        // Checked on every digit, so n never leaves the 64-bit range however long the text.
        if (n > 0xFFFFFFFFull)
            return false;
    }
    qint64 signedValue;
    // So "$FFFFFFFF" is -1, and "-$FFFFFFFF" is 1.
    if (base == 16) {
        // Eight hex digits fill the 32 bits, so "$FF000005" is a negative number as in Delphi.
        signedValue = static_cast<qint32>(static_cast<quint32>(n));
    } else {
        signedValue = static_cast<qint64>(n);
        // The extra one admits "-2147483648"; "2147483648" itself fails.
        if (signedValue > qint64(2147483647) + (negative ? 1 : 0))
            return false;
    }
    *value = static_cast<int>(negative ? -signedValue : signedValue);
    return true;
}

} // namespace jss
