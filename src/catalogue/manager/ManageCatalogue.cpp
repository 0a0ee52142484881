/*
 * Catalogue work that pairs SQL on the Manage table with file moves in the project, backup and
 * recycle folders. A row key (GC_ID) becomes a file path through catalogueProjectFile, and the
 * file routines of CatalogueStore then act on it. Operations that change both the file and the row
 * do the file step first and return before the row changes if that step fails. The sort helpers
 * turn stored list indexes into ORDER BY clauses, falling back to the first item.
 */
#include "catalogue/manager/ManageCatalogue.h"

#include "catalogue/manager/CatalogueStore.h"
#include "catalogue/manager/NewProjectFile.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"

#include <QDateTime>
#include <QFile>

#include <string_view>
#include <utility>

namespace jss::catalogue {

namespace {

// Drops one trailing slash so that fs::resolve can join a file name, e.g. "C:/data/" becomes
// "C:/data".
QString folderPart(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

// No try here: a database error raised by execute reaches the caller.
void execute(const QString &sql)
{
    catalogueDatabase().execute(sql);
}

QString keyText(qint64 id)
{
    return QString::number(id);
}

} // namespace

const QStringList &sortColumnItems()
{
    static const QStringList items { QStringLiteral("工程编号"), QStringLiteral("工程名称"),
        QStringLiteral("创建日期"), QStringLiteral("修改日期"), QStringLiteral("工程总价") };
    return items;
}

const QStringList &sortDirectionItems()
{
    static const QStringList items { QStringLiteral("从小到大"), QStringLiteral("从大到小") };
    return items;
}

// e.g. (7, 5) gives 0, (-1, 5) gives 0 and (3, 5) gives 3.
int clampSortIndex(int index, int count)
{
    return index >= 0 && index < count ? index : 0;
}

// Traces: group " A " gives "where xGroup='A'" (trimmed, then quoted), a blank group gives the
// null-or-blank filter, and no group gives no where clause. sortCol 1 with direction 1 gives
// "Order by GC_NA COLLATE GBK Desc,GC_ID Desc".
QString projectListSql(const std::optional<QString> &group, int sortCol, int sortDirection)
{
    // A Chinese user looks for 安 before 陈 before 张: names sort by their GBK bytes.
    static const char *const orderColumns[]
        = { "GC_NO", "GC_NA COLLATE GBK", "CreateDate", "LastUseDate", "HJ" };
    QString sql = QStringLiteral("Select * from Manage");
    if (group && !group->trimmed().isEmpty())
        sql += QStringLiteral(" where xGroup=") + jet::quotedSql(group->trimmed());
    else if (group)
        sql += QStringLiteral(" where (xGroup Is Null Or Trim(xGroup)='')");
    sql += QStringLiteral(" Order by ")
        + QLatin1String(orderColumns[clampSortIndex(sortCol, int(std::size(orderColumns)))]);
    // GC_ID follows the same direction, so rows with equal sort values keep a fixed order between
    // refreshes.
    sql += clampSortIndex(sortDirection, 2) == 0 ? QStringLiteral(" Asc,GC_ID Asc")
                                                 : QStringLiteral(" Desc,GC_ID Desc");
    return sql;
}

QStringList groupNames()
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select distinct(xGroup) from Manage "));
    q.open();
    QStringList groups;
    bool blank = false;
    for (q.first(); !q.eof(); q.next()) {
        const QString group = q.fieldByName(QStringLiteral("xGroup")).asString();
        // Non-blank groups are kept untrimmed, so " A" and "A" appear as separate entries if both
        // are stored.
        if (!group.trimmed().isEmpty())
            groups << group;
        else if (!std::exchange(blank, true))
            groups << QString();
    }
    return groups;
}

Expected<QString> catalogueProjectFile(qint64 id)
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + keyText(id));
    q.open();
    if (q.eof())
        return fail(ErrorKind::NotFound, QStringLiteral("工程列表中找不到序号为 %1 的工程。").arg(id));
    // The row's FilePath is reduced through StoredFileName and always resolved inside the current
    // project folder. Whether the file exists is not checked.
    const QString name = StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
    return fs::resolve(folderPart(GetProjectPath()), name);
}

Status touchLastUseDate(qint64 id)
{
    try {
        jet::Query q(catalogueDatabase());
        q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + keyText(id));
        q.open();
        // A missing row is not an error: nothing is written and success is returned.
        if (q.eof())
            return {};
        q.edit();
        q.fieldByName(QStringLiteral("LastUseDate")).setAsDateTime(QDateTime::currentDateTime());
        q.post();
    } catch (const Error &e) {
        return fail(ErrorKind::Io, QStringLiteral("工程的使用日期未能记入工程列表：") + e.message());
    }
    return {};
}

QString existingBackup(const QString &projectFile)
{
    const QString path = fs::resolve(folderPart(GetBackupPath()), StoredFileName(projectFile));
    return fs::fileExists(path) ? path : QString();
}

// The backup folder is created first. copyProjectFile then replaces an older backup only once the
// new copy is complete.
Status backupProjectFile(const QString &projectFile)
{
    const QString folder = GetBackupPath();
    if (!ForceDirs(folder))
        return fail(ErrorKind::Io, QStringLiteral("无法创建文件夹“%1”。").arg(folder));
    return copyProjectFile(projectFile, fs::resolve(folderPart(folder), StoredFileName(projectFile)));
}

Status deleteProject(qint64 id)
{
    const Expected<QString> file = catalogueProjectFile(id);
    // An unknown row counts as already deleted and returns success.
    if (!file)
        return {};
    // The backup path is looked up before recycling, because afterwards the two cases need it: no
    // project file left, or a leftover backup to remove.
    const QString backup = existingBackup(*file);
    const Expected<bool> recycled = recycleProjectFile(*file);
    if (!recycled)
        return recycled.failure();
    bool backupRecycled = false;
    // recycled is false when there was no project file. The backup is then recycled in its place
    // rather than deleted.
    if (!*recycled && !backup.isEmpty()) {
        const Expected<bool> kept = recycleProjectFile(backup);
        if (!kept)
            return kept.failure();
        backupRecycled = true;
    }
    // Reached only after every recycle step has succeeded. With file and backup both present, the
    // file is recycled, the row deleted and the backup removed.
    execute(QStringLiteral("Delete from Manage Where GC_ID=") + keyText(id));
    if (!backup.isEmpty() && !backupRecycled)
        QFile::remove(backup);
    return {};
}

Status restoreBackup(qint64 id)
{
    const Expected<QString> file = catalogueProjectFile(id);
    if (!file)
        return file.failure();
    const QString backup = existingBackup(*file);
    if (backup.isEmpty())
        return fail(ErrorKind::NotFound, QStringLiteral("没有备份文件!"));
    // The current file stays until the backup has replaced it whole: a listed project never
    // lacks its file.
    if (const Status archived = archiveProjectFile(*file); !archived)
        return archived;
    if (const Status copied = copyProjectFile(backup, *file); !copied)
        return fail(copied.kind(), QStringLiteral("备份文件恢复失败：") + copied.message());
    return {};
}

Status setCatalogueField(qint64 id, const QString &columnId, const QString &text)
{
    struct Target
    {
        const char *columnId;
        const char *field;
        bool trimmed;
    };
    // Each entry maps a grid column ID to its Manage field and says whether the text is trimmed.
    // Only xGroup is trimmed, which matches the trimmed comparison in projectListSql.
    static const Target targets[] = {
        { "GCBH", "GC_NO", false },
        { "xGroup", "xGroup", true },
        { "GCLX", "GC_LX", false },
        { "Memo", "GC_Memo", false },
    };
    for (const Target &t : targets) {
        if (columnId.compare(QLatin1String(t.columnId), Qt::CaseInsensitive) != 0)
            continue;
        // string_view compares characters, not pointers. A number must be non-blank and a valid
        // file-name part.
        if (t.field == std::string_view("GC_NO") && (text.trimmed().isEmpty() || !IsValidProjectName(text)))
            return fail(ErrorKind::Invalid, InvalidProjectNumberMessage);
        execute(QStringLiteral("Update Manage Set %1=").arg(QLatin1String(t.field))
            + jet::quotedSql(t.trimmed ? text.trimmed() : text) + QStringLiteral(" Where GC_ID=")
            + keyText(id));
        return {};
    }
    // An unknown column ID changes nothing and still reports success.
    return {};
}

Status renameFromGrid(qint64 id, const QString &name)
{
    if (!IsValidProjectName(name))
        return fail(ErrorKind::Invalid, InvalidProjectNameMessage);
    QString newPath;
    // true asks renameProject to also patch the name inside the file.
    const Status renamed = renameProject(id, name, true, newPath);
    // An empty newPath means the file kept its old name, so the row stays untouched.
    if (!renamed && newPath.isEmpty())
        return renamed;
    // Runs even when only the in-file patch failed, so GC_NA keeps matching the renamed file.
    execute(QStringLiteral("Update Manage Set GC_NA=") + jet::quotedSql(name)
        + QStringLiteral(" Where GC_ID=") + keyText(id));
    if (!renamed)
        return fail(ErrorKind::Failed,
            QStringLiteral("工程文件已改名为“%1”，但文件中的工程名称未能修改：%2")
                .arg(StoredFileName(newPath), renamed.message()));
    return {};
}

} // namespace jss::catalogue
