#pragma once

#include <QString>

namespace jss {

// What the user can do about a project file that does not read: bring back its backup with
// 恢复备份 when the backup folder holds one, otherwise import a copy exported earlier.
QString DamagedProjectRemedy(const QString &projectFile);

} // namespace jss
