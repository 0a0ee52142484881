#pragma once

#include <QByteArray>
#include <QString>

namespace jss {

// Replaces `target` with `bytes` so that at every moment the target holds either its old
// or its new content: the bytes go to a new file in `tempFolder` (created when missing,
// name "~SM..."), which is flushed, synced and renamed over the target. Raises with the
// reason on failure; the target is then untouched and the temporary file removed.
void replaceFileThroughTemp(const QByteArray &bytes, const QString &target, const QString &tempFolder);

// Removes the temporary files ("~SM*.tmp") that saves killed midway left in `tempFolder`
// and returns how many. Every save holds an OS lock (flock) on its temporary file while it
// owns it, and the lock dies with its process: a file that can be locked belongs to no
// running save, of this program or of another one running beside it. Called at start-up.
int RemoveLeftoverSaveFiles(const QString &tempFolder);

// The folder of project saves' temporary files: 工程文件/Temp under the program folder.
QString projectTempFolder();

} // namespace jss
