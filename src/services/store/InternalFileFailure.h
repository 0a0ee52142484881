#pragma once

#include "platform/base/Expected.h"

#include <QString>

namespace jss {

// A failure met on a file of the program's own (a staging copy in the temporary folder, an
// archive being made in the recycle area) is said about the user's file: a name like
// "~SMppYazi.tmp" tells the user nothing. When the step's message names `internalFile`, the
// result is `sentence` followed by the step's cause; any other failure stays as it is.
[[nodiscard]] Failure aboutUserFile(
    const Failure &step, const QString &internalFile, const QString &sentence);

} // namespace jss
