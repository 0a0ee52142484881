#pragma once

#include <QString>

#include <functional>

// The project archive ".zqv": a zip archive whose one entry holds a project file's bytes.
namespace jss {

// Largest project file an archive may hand back.
inline constexpr qint64 MaxProjectFileSize = qint64(1) << 30;

// Writes the archive with the file as its one entry, named as the file. The archive is
// replaced only once the new one is complete. `error` receives the reason of a failure.
[[nodiscard]] bool ZipOneFile(const QString &filePath, const QString &archivePath, QString *error = nullptr);

// The first entry's bytes into `targetPath` (replaced once they are complete); its stored
// name is never used. False, leaving the target as it was, for anything else.
[[nodiscard]] bool UnzipFirstEntry(
    const QString &archivePath, const QString &targetPath, QString *error = nullptr);

// Asked before an existing file is replaced: true for "yes".
using AskReplace = std::function<bool(const QString &question)>;

// Writes the project file `source` to `target` with its extension replaced by ".zqv" (an
// archive, `zip` set) or ".qv" (a copy). An existing target is replaced only when
// `askReplace` agrees, and only once the new file is complete. False when declined (no
// message) or failed (the reason in `error`).
[[nodiscard]] bool ExportProjectFile(const QString &source, const QString &target, bool zip,
    const AskReplace &askReplace, QString *error = nullptr);

} // namespace jss
