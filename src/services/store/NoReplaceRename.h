#pragma once

#include <QString>

namespace jss {

// Renames `from` to `to` only when no file has the name `to`: POSIX rename would replace it
// silently. Returns 0 or the errno of the failure (EEXIST when `to` is taken). A rename done
// is synced to the disk in both folders, so that a catalogue row written after it never
// names a file whose rename a power cut took back.
[[nodiscard]] int renameNoReplace(const QString &from, const QString &to);

// Makes the move of `from` to `to` survive a power loss: the folders of both are synced.
void syncMove(const QString &from, const QString &to);

} // namespace jss
