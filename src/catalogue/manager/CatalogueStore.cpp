#include "catalogue/manager/CatalogueStore.h"

#include "services/store/Catalogue.h"
#include "services/store/ProjectArchive.h"
#include "services/store/RecycleArea.h"
#include "services/store/RenameProject.h"


namespace jss::catalogue {

Expected<bool> recycleProjectFile(const QString &projectFile)
{
    const Expected<QString> archive = RecycleProjectFile(projectFile);
    if (archive)
        return true;
    if (archive.kind() == ErrorKind::NotFound)
        return false;
    return archive.failure();
}

Status archiveProjectFile(const QString &projectFile)
{
    const Expected<QString> archive = ArchiveToRecycleArea(projectFile);
    if (archive || archive.kind() == ErrorKind::NotFound)
        return {};
    return archive.failure();
}

Status renameProject(qint64 id, const QString &newName, bool patchInside, QString &newPath)
{
    const QString oldPath = ProjectPathByID(id);
    const Expected<QString> renamed = RenameProject(id, newName, patchInside);
    if (renamed) {
        newPath = renamed.value();
        return {};
    }
    // Only the in-file name can fail after the file was renamed: the row then names the new
    // file, and the caller must know the file already carries its new name.
    if (const QString rowPath = ProjectPathByID(id); !rowPath.isEmpty() && rowPath != oldPath)
        newPath = rowPath;
    return renamed.failure();
}

Status unzipFirstEntry(const QString &archive, const QString &target)
{
    return UnzipFirstEntry(archive, target);
}

Status copyProjectFile(const QString &source, const QString &target)
{
    return CopyFileReplacing(source, target);
}

Expected<bool> exportProjectFile(const QString &source, const QString &target, bool zip,
    const std::function<bool(const QString &question)> &askReplace)
{
    // A declined replace comes back from the store as Cancelled.
    const Status exported = ExportProjectFile(
        source, target, zip, [&](const QString &question) { return askReplace && askReplace(question); });
    if (exported)
        return true;
    if (exported.kind() == ErrorKind::Cancelled)
        return false;
    return fail(exported.kind(), exported.message().isEmpty() ? QStringLiteral("导出失败。") : exported.message());
}

} // namespace jss::catalogue
