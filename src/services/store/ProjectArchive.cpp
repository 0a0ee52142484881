#include "services/store/ProjectArchive.h"

#include "platform/util/FileNames.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/ProjectNames.h"

#include <QFile>
#include <QSaveFile>

namespace jss {

namespace {

bool report(const QString &message, QString *error)
{
    if (error)
        *error = message;
    return false;
}

bool copyReplacing(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return report(QStringLiteral("无法读取文件“%1”：%2").arg(source, in.errorString()), error);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return report(QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()), error);
    QByteArray chunk;
    while (!(chunk = in.read(64 * 1024)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return report(QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()), error);
    }
    if (in.error() != QFileDevice::NoError)
        return report(QStringLiteral("无法读取文件“%1”：%2").arg(source, in.errorString()), error);
    if (!out.commit())
        return report(QStringLiteral("无法写入文件“%1”：%2").arg(target, out.errorString()), error);
    return true;
}

} // namespace

bool ZipOneFile(const QString &filePath, const QString &archivePath, QString *error)
{
    const zip::Result r = zip::writeSingleEntry(filePath, archivePath, StoredFileName(filePath));
    return r.ok || report(r.message, error);
}

bool UnzipFirstEntry(const QString &archivePath, const QString &targetPath, QString *error)
{
    const zip::Result r = zip::extractFirstEntry(archivePath, targetPath, MaxProjectFileSize);
    return r.ok || report(r.message, error);
}

bool ExportProjectFile(
    const QString &source, const QString &target, bool zip, const AskReplace &askReplace, QString *error)
{
    const QString path = RemoveFileExt(target) + (zip ? QStringLiteral(".zqv") : QStringLiteral(".qv"));
    if (QFile::exists(path)) {
        const QString question = QStringLiteral("文件") + path + QStringLiteral("已经存在,是否替换?");
        if (!askReplace || !askReplace(question))
            return false;
    }
    return zip ? ZipOneFile(source, path, error) : copyReplacing(source, path, error);
}

} // namespace jss
