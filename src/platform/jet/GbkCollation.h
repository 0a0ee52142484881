#pragma once

#include <QStringView>

struct sqlite3;

// Names sorted as a Chinese user expects them: by their GBK bytes, in which the common
// characters (level one of GB2312) stand in pinyin order, ASCII letters without regard to
// case. Code point order would put 张 before 李 and 陈 last.
namespace jss::jet {

// Below, equal to or above zero as `a` sorts before, with or after `b`.
int compareAsGbk(QStringView a, QStringView b);

// The collation "GBK" of the connection: "Order by GC_NA COLLATE GBK".
void registerGbkCollation(sqlite3 *db);

} // namespace jss::jet
