#pragma once

#include <QString>

namespace jss {

// The key text of every project file and of the rename routine's text lists. Existing
// files are enciphered under it; it cannot change.
inline const QString ProjectFileKey = QStringLiteral("@48&93!");

// Project saves and header reads go through the cipher layer.
inline constexpr bool EncryptProjectFiles = true;

} // namespace jss
