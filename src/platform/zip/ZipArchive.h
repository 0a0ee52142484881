#pragma once

#include "platform/base/Expected.h"

#include <QString>

// One-file archives: a standard zip archive whose first entry holds the bytes of one file.
// Only the first entry is ever read, by index, and its bytes go to a file whose name the
// caller chooses: names stored in an archive never become paths here, so no archive can
// place a file anywhere.
namespace jss::zip {

// No project file comes near this; an entry that inflates past it is refused instead of
// filling the disk.
inline constexpr qint64 kMaxEntrySize = qint64(1) << 30;

// Writes `archivePath` with one entry named `entryName` (stored as GBK bytes) holding the
// bytes of `sourceFile`. The archive is built beside its target and renamed over it only
// once complete and on disk, so an existing archive is never left half-written. It gets the
// permissions of any new file (0644 under the usual umask). A source or an existing target
// that is not a regular file is refused.
[[nodiscard]] Status writeSingleEntry(
    const QString &sourceFile, const QString &archivePath, const QString &entryName);

// Streams the bytes of the first entry into `targetPath`, which is replaced only once every
// byte arrived and the checksum matched. Fails, leaving the target as it was, on a file that
// is no zip archive (or no regular file), an archive without entries, a first entry that is
// a folder, an enciphered entry, damaged data, or an entry that inflates past `maxSize`.
[[nodiscard]] Status extractFirstEntry(
    const QString &archivePath, const QString &targetPath, qint64 maxSize = kMaxEntrySize);

// True when the first entry holds exactly the bytes of `file` (read back after writing).
[[nodiscard]] bool firstEntryEquals(
    const QString &archivePath, const QString &file, qint64 maxSize = kMaxEntrySize);

// Number of entries; -1 for a file that is no zip archive.
qint64 entryCount(const QString &archivePath);

// Name of the first entry: UTF-8 where the archive marks it so, GBK otherwise; empty when
// there is none.
QString firstEntryName(const QString &archivePath);

} // namespace jss::zip
