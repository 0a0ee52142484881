#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

// The project store's file routines as the catalogue windows call them, each returning the
// one value-or-error type: the only file here that knows the store's own result types.
namespace jss::catalogue {

// Moves a project file into the recycle area: true when moved, false when there was no
// file. A failure leaves the file where it was.
Expected<bool> recycleProjectFile(const QString &projectFile);

// Keeps a copy of a project file in the recycle area, the file staying where it is; a
// missing file needs no copy.
Status archiveProjectFile(const QString &projectFile);

// Renames the project of catalogue key `id` (file, backup, FilePath; the name inside the
// file with `patchInside`). `newPath` is set as soon as the file has its new name, also when
// the in-file patch failed afterwards.
Status renameProject(qint64 id, const QString &newName, bool patchInside, QString &newPath);

// The first entry of an archive into `target`, replaced only once complete.
Status unzipFirstEntry(const QString &archive, const QString &target);

// A copy of `source` at `target`, replaced only once complete.
Status copyProjectFile(const QString &source, const QString &target);

// Export as archive (`zip`) or copy; false when the user declined to replace the target.
Expected<bool> exportProjectFile(const QString &source, const QString &target, bool zip,
    const std::function<bool(const QString &question)> &askReplace);

} // namespace jss::catalogue
