#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QStringList>

#include <optional>

// The project manager's work on the catalogue (table Manage of Manage.mdb) and the project
// folder, window-free so that every road is tested without a window.
namespace jss::catalogue {

// The items of the sort list, in the order of their stored index.
const QStringList &sortColumnItems();
// The items of the direction list.
const QStringList &sortDirectionItems();

// A stored sort index that names no item counts as the first item.
int clampSortIndex(int index, int count);

// The project list statement: all rows (no group given), or those of one group (a blank
// group: the projects that have none), sorted by the column of `sortCol`, ties broken by
// GC_ID in the same direction. Names sort as GBK text, in pinyin order.
QString projectListSql(const std::optional<QString> &group, int sortCol, int sortDirection);

// The distinct groups of the catalogue, in the order the database returns them; projects
// without a group (none stored, or blanks) make one empty entry.
QStringList groupNames();

// <project folder> + the row's file name; NotFound when the catalogue has no such row.
Expected<QString> catalogueProjectFile(qint64 id);

// The row's last-use date becomes now. A failed write (a full disk, a read-only catalogue)
// comes back with the database's message; the project can be opened all the same.
[[nodiscard]] Status touchLastUseDate(qint64 id);

// A copy of the project file in the backup folder, replacing an older one once complete.
Status backupProjectFile(const QString &projectFile);

// The backup copy of a project file (in any letter case); empty when there is none.
QString existingBackup(const QString &projectFile);

// Moves the project of row `id` into the recycle area, then removes its row and backup. When
// recycling fails nothing is removed. A project whose file is gone but whose backup is there
// has its backup recycled instead, so the last copy stays restorable.
Status deleteProject(qint64 id);

// Puts the project file into the recycle area and the backup in its place. NotFound with
// "没有备份文件!" when there is no backup; nothing changes unless recycling succeeded.
Status restoreBackup(qint64 id);

// An in-grid edit of the number, group, type or memo columns (column IDs compared without
// regard to case); other columns change nothing. A number goes into file names, so it is
// refused, as a name is, when it is empty or holds a character no file name may hold.
Status setCatalogueField(qint64 id, const QString &columnId, const QString &text);

// An in-grid edit of the name: the file and its backup are renamed through the safe rename,
// the name patched inside the file, then the row's GC_NA changed. An invalid name or a failed
// rename changes nothing. When the file was renamed but the name inside it could not be
// changed, GC_NA still follows the file and the failure says the file has its new name.
Status renameFromGrid(qint64 id, const QString &name);

} // namespace jss::catalogue
