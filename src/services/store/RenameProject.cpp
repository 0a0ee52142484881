#include "services/store/RenameProject.h"

#include "model/file/FileReplace.h"
#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Query.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/NoReplaceRename.h"
#include "services/store/ProjectNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace jss {

namespace {

// The file the program would take for `name` in `folder`, in any letter case.
QString existingFile(const QString &folder, const QString &name)
{
    // The folder ends in a separator; without dropping it the path shown to the user reads "…//name".
    const QString path = fs::resolve(folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder, name);
    return fs::fileExists(path) ? path : QString();
}

} // namespace

Expected<QString> RenameProject(qint64 id, const QString &newName, bool patchInside)
{
    if (!IsValidProjectName(newName))
        return fail(ErrorKind::Invalid, InvalidProjectNameMessage);
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + QString::number(id));
    q.open();
    if (q.eof())
        return fail(ErrorKind::NotFound, QStringLiteral("工程列表中找不到序号为 %1 的工程。").arg(id));
    const QString number = q.fieldByName(QStringLiteral("GC_NO")).asString();
    if (!IsValidProjectName(number))
        return fail(ErrorKind::Invalid, QStringLiteral("工程编号“%1”含有不能用于文件名的字符。").arg(number));

    const QString projectFolder = GetProjectPath();
    const QString oldName = StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
    const QString target = ProjectFilePath(number, newName);
    const QString targetName = StoredFileName(target);
    const QString source = existingFile(projectFolder, oldName);
    if (source.isEmpty())
        return fail(ErrorKind::NotFound, QStringLiteral("工程文件“%1”不存在。").arg(projectFolder + oldName));

    const bool moves = QFileInfo(source).fileName() != targetName;
    if (moves) {
        const QString other = existingFile(projectFolder, targetName);
        if (!other.isEmpty() && other != source)
            return fail(ErrorKind::Exists, QStringLiteral("文件“%1”已经存在。").arg(other));
    }

    // Killed anywhere from here on, the marker tells the next start (ReconcileCatalogue)
    // that the name inside the file may differ from the row's GC_NA, and which name the
    // file was taking; it is mended there.
    // Where no marker can be written, the name inside cannot be changed either: that
    // failure is reported below, as it would be without a marker.
    const QString marker = PendingRenameMarker(id);
    bool marked = false;
    if (patchInside && ForceDirs(GetProjectTempPath())) {
        try {
            replaceFileThroughTemp(RenameMarkerText(newName), marker, GetProjectTempPath());
            marked = true;
        } catch (const Error &) {
            // The rename goes on without it.
        }
    }
    const auto done = [&] {
        if (marked)
            QFile::remove(marker);
    };

    if (moves) {
        // Killed between this rename and the row's update, the row names a file that is
        // gone; ReconcileCatalogue finds it again at the next start by its header.
        if (const int error = renameNoReplace(source, target)) {
            done();
            return fail(
                ErrorKind::Io, QStringLiteral("无法重命名文件“%1”：%2").arg(source, systemErrorText(error)));
        }
    }

    try {
        q.edit();
        q.fieldByName(QStringLiteral("FilePath")).setAsString(targetName);
        // The name the file will hold goes into the row with its file name, in one write.
        if (patchInside)
            q.fieldByName(QStringLiteral("GC_NA")).setAsString(newName);
        q.post();
    } catch (const Error &e) {
        done();
        if (moves && renameNoReplace(target, source) != 0)
            return fail(ErrorKind::Io, e.message() + QStringLiteral("文件现在的名称为“%1”。").arg(target));
        return fail(ErrorKind::Io, e.message());
    }

    // A backup is a convenience copy: one that is missing, or whose new name another file
    // holds, keeps its old name.
    if (moves) {
        const QString backupFolder = GetBackupPath();
        const QString backup = existingFile(backupFolder, oldName);
        // The new name in other letters finds the backup itself, which is no file in the way.
        const QString taken = existingFile(backupFolder, targetName);
        if (!backup.isEmpty() && (taken.isEmpty() || taken == backup))
            (void)renameNoReplace(backup, backupFolder + targetName);
    }

    if (patchInside) {
        // A failure keeps the marker: the next start tries again.
        if (Status patched = PatchProjectName(target, newName); !patched)
            return patched.failure();
        done();
    }
    return target;
}

QByteArray RenameMarkerText(const QString &newName)
{
    return QByteArrayLiteral("name=") + newName.toUtf8();
}

QString RenameMarkerName(const QByteArray &text)
{
    return text.startsWith("name=") ? QString::fromUtf8(text.mid(5)) : QString();
}

QString PendingRenameMarker(qint64 id)
{
    return GetProjectTempPath() + QStringLiteral("rename-%1.pending").arg(id);
}

} // namespace jss
