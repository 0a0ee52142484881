#pragma once

#include <QString>
#include <QStringList>

namespace jss {

// Appends to `list` every entry of `folder` whose extension equals that of `sampleName`, ignoring
// case; sub-folders are searched (not matched) when `recursive`. An entry is added as
// folder + "/" + name when `withPath`, else as its name without extension. The list is not cleared.
void FindFiles(
    const QString &folder, const QString &sampleName, QStringList &list, bool recursive, bool withPath);

} // namespace jss
