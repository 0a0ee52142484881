#include "services/store/RenameProject.h"

#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Query.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/NoReplaceRename.h"
#include "services/store/ProjectNames.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace jss {

namespace {

// The file the program would take for `name` in `folder`, in any letter case.
QString existingFile(const QString &folder, const QString &name)
{
    const QString path = fs::resolve(folder, name);
    return fs::fileExists(path) ? path : QString();
}

} // namespace

StoreResult RenameProject(qint64 id, const QString &newName, bool patchInside, QString &newPath)
{
    if (!IsValidProjectName(newName))
        return { false, InvalidProjectNameMessage };
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + QString::number(id));
    q.open();
    if (q.eof())
        return { false, QStringLiteral("The project %1 is not in the catalogue.").arg(id) };
    const QString number = q.fieldByName(QStringLiteral("GC_NO")).asString();
    if (!IsValidProjectName(number))
        return { false,
            QStringLiteral("The project number \"%1\" cannot stand in a file name.").arg(number) };

    const QString projectFolder = GetProjectPath();
    const QString oldName = StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
    const QString target = ProjectFilePath(number, newName);
    const QString targetName = StoredFileName(target);
    const QString source = existingFile(projectFolder, oldName);
    if (source.isEmpty())
        return { false,
            QStringLiteral("The project file \"%1\" does not exist.").arg(projectFolder + oldName) };

    const bool moves = QFileInfo(source).fileName() != targetName;
    if (moves) {
        const QString other = existingFile(projectFolder, targetName);
        if (!other.isEmpty() && other != source)
            return { false, QStringLiteral("文件") + other + QStringLiteral("已经存在") };
        if (const int error = renameNoReplace(source, target))
            return { false,
                QStringLiteral("Cannot rename \"%1\". %2")
                    .arg(source, QString::fromLocal8Bit(std::strerror(error))) };
    }

    try {
        q.edit();
        q.fieldByName(QStringLiteral("FilePath")).setAsString(targetName);
        q.post();
    } catch (const Error &e) {
        if (moves && renameNoReplace(target, source) != 0)
            return { false, e.message() + QStringLiteral(" The file is now \"%1\".").arg(target) };
        return { false, e.message() };
    }
    newPath = target;

    // A backup is a convenience copy: one that is missing, or whose new name another file
    // holds, keeps its old name.
    if (moves) {
        const QString backupFolder = GetBackupPath();
        const QString backup = existingFile(backupFolder, oldName);
        if (!backup.isEmpty() && existingFile(backupFolder, targetName).isEmpty())
            (void)renameNoReplace(backup, backupFolder + targetName);
    }

    if (patchInside)
        return PatchProjectName(target, newName);
    return { true, {} };
}

} // namespace jss
