/*
 * Copies or zips a project file to a destination that is replaced only when the new file is
 * complete. CopyFileReplacing streams the source through fs::replaceFileWith, and ZipOneFile and
 * UnzipFirstEntry hand the work to the zip layer. ExportProjectFile picks the extension, asks
 * before replacing an existing target, and then calls one of the first two.
 */
#include "services/store/ProjectArchive.h"

#include "platform/base/FailureText.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/SafeWrite.h"
#include "platform/util/FileNames.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/ProjectNames.h"

#include <QFile>
#include <QFileInfo>

namespace jss {

Status CopyFileReplacing(const QString &source, const QString &target)
{
    QFile in;
    if (Status opened = fs::openRegularFile(in, source); !opened)
        return opened;
    return fs::replaceFileWith(target, [&](QFile &out) -> Status {
        QByteArray chunk;
        // Reads 64 KiB at a time. An empty read ends the loop both at end of file and on a read
        // error, which is why the error is checked after the loop.
        while (!(chunk = in.read(64 * 1024)).isEmpty()) {
            if (out.write(chunk) != chunk.size())
                return fail(
                    ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, systemErrorText(out.errorString())));
        }
        if (in.error() != QFileDevice::NoError)
            return fail(ErrorKind::Io, QStringLiteral("无法读取文件“%1”：%2").arg(source, systemErrorText(in.errorString())));
        return {};
    });
}

Status ZipOneFile(const QString &filePath, const QString &archivePath)
{
    return zip::writeSingleEntry(filePath, archivePath, StoredFileName(filePath));
}

Status UnzipFirstEntry(const QString &archivePath, const QString &targetPath)
{
    return zip::extractFirstEntry(archivePath, targetPath, MaxProjectFileSize);
}

Status ExportProjectFile(const QString &source, const QString &target, bool zip, const AskReplace &askReplace)
{
    // The target's own extension is swapped out, so a chosen name ending in ".qv" becomes ".zqv"
    // when zip is set.
    const QString path = RemoveFileExt(target) + (zip ? QStringLiteral(".zqv") : QStringLiteral(".qv"));
    const QFileInfo existing(path);
    // isSymLink also catches a dangling link, for which exists() is false.
    if (existing.exists() || existing.isSymLink()) {
        // A FIFO or a device in the target's place would swallow or block the export.
        if (Status regular = fs::checkRegularFile(path); !regular)
            return regular;
        const QString question = QStringLiteral("文件") + path + QStringLiteral("已经存在,是否替换?");
        if (!askReplace || !askReplace(question))
            return fail(ErrorKind::Cancelled, QString());
    }
    return zip ? ZipOneFile(source, path) : CopyFileReplacing(source, path);
}

} // namespace jss
