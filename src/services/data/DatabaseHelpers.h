#pragma once

#include <QString>

namespace jss {

namespace jet {
class Database;
}

// Attaches `path` to `database`. When no file exists there, returns false and changes nothing:
// the file attached before stays attached. Raises the engine's error for a file it cannot read.
[[nodiscard]] bool OpenDatabase(jet::Database &database, const QString &path);

// The condition of a word search, to follow " Where ": every word separated by single spaces
// must occur in `field`. Each word enters the statement as quoted text (quotes doubled), so
// Jet's wildcards keep their meaning and no typed text can break or change the statement.
void MakeLikeFilter(const QString &field, const QString &search, QString &filter);

} // namespace jss
