#pragma once

#include "platform/base/Expected.h"

#include <QDateTime>
#include <QString>

namespace jss {

class TSysConfig;

namespace jet {
class Database;
}

// The daily clean-up of the recycle area: on the first start of a day, every DeleteFile row
// older than 保留删除文件天数 days goes, each with its archive in `recycleFolder`; then
// 上次删除日期 becomes `now`. An archive is deleted only after its own row was, so the
// catalogue never lists an archive that is gone. How many rows went, or why the clean-up
// stopped (the date is then kept, so the next start tries again).
[[nodiscard]] Expected<int> PurgeDeletedFiles(
    TSysConfig &config, jet::Database &catalogue, const QString &recycleFolder, const QDateTime &now);

} // namespace jss
