/*
 * Removes, at most once per calendar day, the DeleteFile rows dated before a cutoff, together with
 * their archives. It first collects the matching rows, then deletes each row and afterwards its
 * archive, and counts the rows removed. A closed catalogue or a database error returns early, so
 * the last purge date stays unchanged.
 */
#include "workspace/frame/PurgeDeletedFiles.h"

#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/DateTimeText.h"
#include "platform/jet/Query.h"
#include "services/config/TSysConfig.h"
#include "services/store/ProjectNames.h"

#include <QFile>

#include <vector>

namespace jss {

Expected<int> PurgeDeletedFiles(
    TSysConfig &config, jet::Database &catalogue, const QString &recycleFolder, const QDateTime &now)
{
    int purged = 0;
    // Only the calendar dates are compared: a second start on the same day skips the work but
    // still stores `now` below.
    if (now.date() > config.GetLastPurgeDate().date()) {
        if (!catalogue.isOpen())
            return fail(ErrorKind::NotFound, QStringLiteral("项目管理数据库未打开，回收站未清理。"));
        // The cutoff is written in the stored date form: a short date of the user's locale
        // would compare as text against rows stored in another form.
        const QDateTime cutoff(now.date().addDays(-config.GetKeepDeletedDays()), QTime(0, 0));
        struct Row
        {
            qint64 id;
            QString file;
        };
        // All rows are read before any is deleted, so no delete runs while the query is still
        // being walked.
        std::vector<Row> rows;
        try {
            jet::Query q(catalogue);
            q.setSql(QStringLiteral("Select GC_ID, FileName from DeleteFile Where DeleteDate<#%1#")
                         .arg(jet::storedDateTimeText(cutoff)));
            q.open();
            for (q.first(); !q.eof(); q.next())
                rows.push_back({ q.fieldByName(QStringLiteral("GC_ID")).asInteger(),
                    q.fieldByName(QStringLiteral("FileName")).asString() });
            for (const Row &row : rows) {
                // A count of zero means the row is already gone: its archive is left alone and it
                // is not counted.
                if (catalogue.execute(QStringLiteral("Delete from DeleteFile Where GC_ID=%1").arg(row.id))
                    == 0)
                    continue;
                const QString name = StoredFileName(row.file);
                // A row whose stored name gives nothing still counts as purged; there is simply no
                // archive to remove.
                if (!name.isEmpty()) {
                    const QString archive = fs::resolve(recycleFolder, name);
                    if (fs::fileExists(archive))
                        QFile::remove(archive);
                }
                ++purged;
            }
        } catch (const Error &e) {
            return fail(ErrorKind::Io, QStringLiteral("回收站清理失败：%1").arg(e.message()));
        }
    }
    config.SetLastPurgeDate(now);
    return purged;
}

} // namespace jss
