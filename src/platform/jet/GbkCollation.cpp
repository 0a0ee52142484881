/*
 * Orders strings by their GBK bytes after folding ASCII capitals to lower case, both for direct
 * calls and as an SQLite collation named "GBK". The SQLite callback decodes its two UTF-8
 * arguments and defers to compareAsGbk, so both paths order alike.
 */
#include "platform/jet/GbkCollation.h"

#include "platform/text/Gbk.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace jss::jet {

namespace {

QByteArray sortKey(QStringView text)
{
    // Folded before encoding: the second byte of a GBK character may be an ASCII letter's.
    QString folded = text.toString();
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return text::toGbk(folded);
}

int collate(void *, int n1, const void *a, int n2, const void *b)
{
    const QString left = QString::fromUtf8(static_cast<const char *>(a), n1);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), n2);
    return compareAsGbk(left, right);
}

} // namespace

int compareAsGbk(QStringView a, QStringView b)
{
    const QByteArray left = sortKey(a);
    const QByteArray right = sortKey(b);
    const qsizetype common = std::min(left.size(), right.size());
    if (const int c = common > 0 ? std::memcmp(left.constData(), right.constData(), size_t(common)) : 0)
        return c;
    // When the shared prefix is equal, the shorter key sorts first, so "ab" comes before "abc".
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

void registerGbkCollation(sqlite3 *db)
{
    // With SQLITE_UTF8, SQLite hands collate its text as UTF-8 with explicit byte lengths rather
    // than NUL-terminated strings.
    sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, collate);
}

} // namespace jss::jet
