#include "catalogue/manager/CatalogueStore.h"

#include "services/store/Catalogue.h"
#include "services/store/ProjectArchive.h"
#include "services/store/RecycleArea.h"
#include "services/store/RenameProject.h"

#include <QFile>
#include <QSaveFile>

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
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(ErrorKind::Io, QStringLiteral("无法读取文件“%1”：%2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()));
    QByteArray chunk;
    while (!(chunk = in.read(64 * 1024)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return fail(ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        return fail(ErrorKind::Io, QStringLiteral("无法读取文件“%1”：%2").arg(source, in.errorString()));
    if (!out.commit())
        return fail(ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()));
    return {};
}

Expected<bool> exportProjectFile(const QString &source, const QString &target, bool zip,
    const std::function<bool(const QString &question)> &askReplace)
{
    bool declined = false;
    const auto ask = [&](const QString &question) {
        const bool yes = askReplace && askReplace(question);
        declined = !yes;
        return yes;
    };
    if (const Status exported = ExportProjectFile(source, target, zip, ask); !exported) {
        if (declined || exported.kind() == ErrorKind::Cancelled)
            return false;
        return fail(exported.kind(),
            exported.message().isEmpty() ? QStringLiteral("导出失败。") : exported.message());
    }
    return true;
}

} // namespace jss::catalogue
