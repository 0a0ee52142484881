#include "model/file/FileReplace.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jss {

namespace {

[[noreturn]] void failWith(const QString &target, const QString &reason)
{
    throw Error(QStringLiteral("无法保存“%1”：%2").arg(target, reason));
}

// The temporary folder lies on another file system: write beside the target instead.
void replaceThroughSaveFile(const QByteArray &bytes, const QString &target)
{
    if (const Status written = fs::replaceFile(target, bytes); !written)
        throw Error(written.message());
}

bool isSaveTempName(const QString &name)
{
    return name.startsWith(QLatin1String("~SM")) && name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive);
}

} // namespace

int RemoveLeftoverSaveFiles(const QString &tempFolder)
{
    return fs::removeUnheldFiles(tempFolder, isSaveTempName);
}

QString projectTempFolder()
{
    return fs::programPath(QStringLiteral("工程文件/Temp"));
}

void replaceFileThroughTemp(const QByteArray &bytes, const QString &target, const QString &tempFolder)
{
    if (!QDir().mkpath(tempFolder))
        failWith(target, QStringLiteral("无法创建文件夹“%1”。").arg(tempFolder));
    // Saves killed midway since the program started would otherwise pile up until the next
    // start; what a running save holds stays.
    RemoveLeftoverSaveFiles(tempFolder);
    std::unique_ptr<QTemporaryFile> temp;
    // The file is locked for as long as this save owns it, so the start-up clean-up of a
    // running program never takes it for the leftover of a killed one. A clean-up that got
    // in between the creation and the lock has removed it: take another name then.
    for (int attempt = 0;; ++attempt) {
        temp = std::make_unique<QTemporaryFile>(QDir(tempFolder).filePath(QStringLiteral("~SMXXXXXX.tmp")));
        if (!temp->open())
            failWith(target, systemErrorText(temp->errorString()));
        if (::flock(temp->handle(), LOCK_EX) == 0
            && fs::stillNamed(temp->handle(), QFile::encodeName(temp->fileName())))
            break;
        if (attempt == 10)
            failWith(target, QStringLiteral("无法锁定临时文件“%1”。").arg(temp->fileName()));
        // Its name may belong to another save by now.
        temp->setAutoRemove(false);
    }
    // A temporary file is private to its owner; the project file keeps the usual rights.
    const QFileInfo old(target);
    if (old.exists())
        temp->setPermissions(old.permissions());
    else
        ::fchmod(temp->handle(), fs::newFileMode());
    if (temp->write(bytes) != bytes.size() || !temp->flush())
        failWith(target, systemErrorText(temp->errorString()));
    if (::fsync(temp->handle()) != 0)
        failWith(target, systemErrorText(errno));
    const QByteArray from = QFile::encodeName(temp->fileName());
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        if (error == EXDEV) {
            replaceThroughSaveFile(bytes, target);
            return;
        }
        failWith(target, systemErrorText(error));
    }
    // The file now has the target's name; nothing is left to remove.
    temp->setAutoRemove(false);
    fs::syncFolder(QFileInfo(target).absolutePath());
}

} // namespace jss
