#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Replacing a file so that it holds its old content or its new content at every moment, on
// a full disk and after a crash alike. The new content goes to a hidden staging file in the
// target's folder (".~" + the file's name + six random characters), which is written,
// flushed and synced with every step checked, and only then renamed over the target. The
// old file is never truncated or removed first. A staging file is locked (flock) while its
// writer owns it; one that can be locked belongs to a writer that died and is removed at
// start-up.
namespace jss::fs {

// The longest name, in bytes, of a file replaced through here: its staging file's name adds
// ".~" and ".XXXXXX" to it, and a file system takes 255 bytes per name.
inline constexpr int kMaxReplacedNameBytes = 255 - 9;

// Writes the staging file through the open `out`; a failure stops the replacement.
using FileFiller = std::function<Status(QFile &out)>;

// Replaces `target` with `bytes`. On failure the target is as it was and no staging file
// is left; the message names the target and the reason.
[[nodiscard]] Status replaceFile(const QString &target, const QByteArray &bytes);

// The same with the content written by `fill`.
[[nodiscard]] Status replaceFileWith(const QString &target, const FileFiller &fill);

// A staging file for a writer that opens files by their name itself (a library writing a
// workbook or a database): it writes `path()`, then `commit()` syncs it and renames it over
// the target. Dropped without a commit, the staging file is removed.
class StagedFile
{
public:
    [[nodiscard]] static Expected<std::unique_ptr<StagedFile>> create(const QString &target);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }
    // Syncs what was written under `path()` and renames it over the target.
    [[nodiscard]] Status commit();
    // Removes the staging file now.
    void discard();

private:
    StagedFile() = default;
    QString m_target;
    QString m_path;
    int m_lock = -1; // holds the flock while the file is ours
    bool m_done = false;
};

// The staging files of every writer: ".~…" (this routine, archives), a workbook's
// ".<name>.XXXXXX.xlsx" and a save's "~SM*.tmp".
bool isStagingFileName(const QString &name);

// Removes the files in `folder` whose names `isLeftover` accepts and that no living writer
// holds (every writer keeps an OS lock on its file while it owns it), and gives how many.
int removeUnheldFiles(const QString &folder, const std::function<bool(const QString &)> &isLeftover);

// Removes the staging files in `folder` that no living writer holds and gives how many.
int removeLeftoverStagingFiles(const QString &folder);

// Whether the open file `fd` is still the one named `path` (a clean-up did not remove it
// between its creation and its lock).
bool stillNamed(int fd, const QByteArray &path);

// Told the folder of every staging file before the file is made there, on the writer's
// thread, so that a writer killed midway leaves nothing a start-up clean-up cannot find, in
// whatever folder the user chose. Set once at start-up; an empty recorder records nothing.
void setStagingFolderRecorder(std::function<void(const QString &folder)> recorder);

// Makes a rename or removal in `folder` survive a power loss.
void syncFolder(const QString &folder);

// Called with the folder of every sync, before it runs (tests: that a move is made durable
// before what depends on it is written). Nothing by default.
void setFolderSyncWatcher(std::function<void(const QString &folder)> watcher);

} // namespace jss::fs
