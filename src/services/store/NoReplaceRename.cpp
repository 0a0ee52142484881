/*
 * Renames a file without replacing an existing target. It uses renameat2 with RENAME_NOREPLACE, or
 * a link followed by an unlink where that flag is unsupported, and after a successful move it
 * syncs the folders involved.
 */
#include "services/store/NoReplaceRename.h"

#include "platform/fs/SafeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace jss {

void syncMove(const QString &from, const QString &to)
{
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    fs::syncFolder(toFolder);
    // A move within one folder syncs that folder only once.
    if (fromFolder != toFolder)
        fs::syncFolder(fromFolder);
}

namespace {

int renameUnsynced(const QByteArray &source, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only EINVAL and ENOSYS fall back to link; any other error, EEXIST among them, is returned as
    // it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a second link fails on a taken name just the same.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    // After the link both names exist; if the source cannot be unlinked, the new link is removed
    // again so the file keeps only its old name.
    if (::unlink(source.constData()) != 0) {
        // errno is saved before the second unlink can overwrite it, so the caller sees the
        // source's failure.
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

} // namespace

int renameNoReplace(const QString &from, const QString &to)
{
    const int error = renameUnsynced(QFile::encodeName(from), QFile::encodeName(to));
    // The folders are synced only after a rename that succeeded.
    if (error == 0)
        syncMove(from, to);
    return error;
}

} // namespace jss
