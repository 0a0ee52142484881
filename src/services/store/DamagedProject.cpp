/*
 * Chooses between two messages for an unreadable project file, depending on whether a file of the
 * same name exists in the backup folder.
 */
#include "services/store/DamagedProject.h"

#include "platform/fs/ProgramFolder.h"
#include "services/store/Folders.h"

#include <QFileInfo>

namespace jss {

QString DamagedProjectRemedy(const QString &projectFile)
{
    QString folder = GetBackupPath();
    // The trailing slash is removed before fs::resolve joins the file name.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString backup = fs::resolve(folder, QFileInfo(projectFile).fileName());
    // A backup path that is the project file itself does not count, so a project opened from the
    // backup folder is not offered itself.
    if (fs::fileExists(backup) && QFileInfo(backup) != QFileInfo(projectFile))
        return QStringLiteral("这个工程有备份（最近一次打开成功时的副本）：在“工程项目管理”中选中这个工程，"
                              "点“恢复备份”即可取回它。");
    return QStringLiteral("这个工程没有备份，无法用“恢复备份”取回；如有导出的工程文件（.zqv 或 .qv），"
                          "可以在“工程项目管理”中用“导入”加入。");
}

} // namespace jss
