#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QStringList>

namespace jss {

// The lines of a GBK text file edited outside the program ("单位.txt", "每日提示.txt"): line
// breaks CR LF, CR or LF, empty lines kept, a final line break ending the last line. A file
// that is missing or cannot be read gives no lines: what it would offer is simply absent,
// and nothing else stops.
QStringList LoadTextLines(const QString &fileName);

// The same, or, for a file that is missing or cannot be read, what the user is told: the file,
// what is missing without it (`withoutIt`, "计算式表的单位列没有单位可选") and what to do.
[[nodiscard]] Expected<QStringList> ReadTextLines(const QString &fileName, const QString &withoutIt);

} // namespace jss
