/*
 * Everything before the first ASCII digit is the prefix; the rest, letters included, is the
 * number.
 */
#include "platform/util/PrefixNumber.h"

namespace jss {

void SplitPrefixNumber(const QString &text, QString &prefix, QString &number)
{
    qsizetype i = 0;
    while (i < text.size() && !(text[i] >= u'0' && text[i] <= u'9'))
        ++i;
    prefix = text.left(i);
    number = text.mid(i);
}

} // namespace jss
