#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

// The project archive ".zqv": a zip archive whose one entry holds a project file's bytes.
namespace jss {

// Largest project file an archive may hand back.
inline constexpr qint64 MaxProjectFileSize = qint64(1) << 30;

// A copy of the regular file `source` at `target`, which is replaced only once the copy is
// complete and on disk.
[[nodiscard]] Status CopyFileReplacing(const QString &source, const QString &target);

// Writes the archive with the file as its one entry, named as the file. The archive is
// replaced only once the new one is complete.
[[nodiscard]] Status ZipOneFile(const QString &filePath, const QString &archivePath);

// The first entry's bytes into `targetPath` (replaced once they are complete); its stored
// name is never used. Fails, leaving the target as it was, for anything else.
[[nodiscard]] Status UnzipFirstEntry(const QString &archivePath, const QString &targetPath);

// Asked before an existing file is replaced: true for "yes".
using AskReplace = std::function<bool(const QString &question)>;

// Writes the project file `source` to `target` with its extension replaced by ".zqv" (an
// archive, `zip` set) or ".qv" (a copy). An existing target is replaced only when
// `askReplace` agrees, and only once the new file is complete. Declining fails as Cancelled
// with no message to show; a target that is not a regular file is refused.
[[nodiscard]] Status ExportProjectFile(
    const QString &source, const QString &target, bool zip, const AskReplace &askReplace);

} // namespace jss
