#include "catalogue/manager/CatalogueStore.h"

#include "services/store/ProjectArchive.h"
#include "services/store/RecycleArea.h"
#include "services/store/RenameProject.h"

#include <QFile>
#include <QSaveFile>

namespace jss::catalogue {

Expected<bool> recycleProjectFile(const QString &projectFile)
{
    const RecycleResult r = RecycleProjectFile(projectFile);
    switch (r.outcome) {
    case RecycleResult::Recycled:
        return true;
    case RecycleResult::NoFile:
        return false;
    case RecycleResult::Failed:
        break;
    }
    return fail(ErrorKind::Io, r.message);
}

Status renameProject(qint64 id, const QString &newName, bool patchInside, QString &newPath)
{
    const StoreResult r = RenameProject(id, newName, patchInside, newPath);
    if (r.ok)
        return {};
    return fail(ErrorKind::Failed, r.message);
}

Status unzipFirstEntry(const QString &archive, const QString &target)
{
    QString error;
    if (UnzipFirstEntry(archive, target, &error))
        return {};
    return fail(ErrorKind::Damaged, error);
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
    QString error;
    if (ExportProjectFile(source, target, zip, ask, &error))
        return true;
    if (declined)
        return false;
    return fail(ErrorKind::Io, error.isEmpty() ? QStringLiteral("导出失败。") : error);
}

} // namespace jss::catalogue
