#pragma once

#include "platform/fs/SafeWrite.h"

#include <QString>

namespace jss {

// The longest name an export may have, in the bytes of the file system's encoding: room is left
// for the name of the staging file it is written to first.
inline constexpr int kMaxFileNameBytes = fs::kMaxReplacedNameBytes;

// `stem` + "(" + `part` + ")" + `extension`, with `part` shortened in the middle when the whole
// would not fit in `maxBytes`: the part a workbook shows stays in its name, and a short mark
// of the whole part keeps two long names that begin alike apart. An empty part gives
// `stem` + `extension`, the stem shortened when even that is too long.
QString fitExportFileName(
    const QString &stem, const QString &part, const QString &extension, int maxBytes = kMaxFileNameBytes);

} // namespace jss
