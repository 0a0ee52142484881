#pragma once

#include <QString>

namespace jss {

// Renames `from` to `to` only when no file has the name `to`: POSIX rename would replace it
// silently. Returns 0 or the errno of the failure (EEXIST when `to` is taken).
[[nodiscard]] int renameNoReplace(const QString &from, const QString &to);

} // namespace jss
