#pragma once

#include <QString>
#include <QStringList>

namespace jss {

// The lines of a GBK text file edited outside the program ("单位.txt", "每日提示.txt"): line
// breaks CR LF, CR or LF, empty lines kept, a final line break ending the last line. A file
// that is missing or cannot be read gives no lines: what it would offer is simply absent,
// and nothing else stops.
QStringList LoadTextLines(const QString &fileName);

} // namespace jss
