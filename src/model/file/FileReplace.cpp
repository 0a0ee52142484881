#include "model/file/FileReplace.h"

#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace jss {

namespace {

[[noreturn]] void failWith(const QString &target, const QString &reason)
{
    throw Error(QStringLiteral("无法保存“%1”：%2").arg(target, reason));
}

// Makes a rename in `folder` survive a power loss as well.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary folder lies on another file system: write beside the target instead.
void replaceThroughSaveFile(const QByteArray &bytes, const QString &target)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        failWith(target, file.errorString());
}

} // namespace

QString projectTempFolder()
{
    return fs::programPath(QStringLiteral("工程文件/Temp"));
}

void replaceFileThroughTemp(const QByteArray &bytes, const QString &target, const QString &tempFolder)
{
    if (!QDir().mkpath(tempFolder))
        failWith(target, QStringLiteral("无法创建文件夹“%1”。").arg(tempFolder));
    QTemporaryFile temp(QDir(tempFolder).filePath(QStringLiteral("~SMXXXXXX.tmp")));
    if (!temp.open())
        failWith(target, temp.errorString());
    // A temporary file is private to its owner; the project file keeps the usual rights.
    const QFileInfo old(target);
    temp.setPermissions(old.exists() ? old.permissions()
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        failWith(target, temp.errorString());
    if (::fsync(temp.handle()) != 0)
        failWith(target, QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        if (error == EXDEV) {
            replaceThroughSaveFile(bytes, target);
            return;
        }
        failWith(target, QString::fromLocal8Bit(std::strerror(error)));
    }
    // The file now has the target's name; nothing is left to remove.
    temp.setAutoRemove(false);
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace jss
