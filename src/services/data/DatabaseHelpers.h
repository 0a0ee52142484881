#pragma once

#include <QString>
#include <QStringList>

namespace jss {

namespace jet {
class Database;
}

// Attaches `path` to `database`. When no file exists there, returns false and changes nothing:
// the file attached before stays attached. A file that cannot be read (not a database, a Jet
// file, locked) raises the error that names it, and also leaves the file attached before.
// A database with no file attached keeps the path either way: its statements then say which
// file is missing, or try the open again.
// A path that names no regular file (a FIFO, a folder) raises as what it is; a file without
// one of `tables` raises and is not attached.
[[nodiscard]] bool OpenDatabase(jet::Database &database, const QString &path, const QStringList &tables = {});

// A database whose file is not there: nothing attached and no file at its path. Its users
// said so once (where they were opened) and do not ask it again at every key.
bool DatabaseFileMissing(const jet::Database &database);

// The tables without which a file is no quota library ("de", "list"), no component library.
const QStringList &QuotaLibraryTables();
const QStringList &ComponentLibraryTables();

// What a window says when a library it was asked to show cannot be opened: which library (its
// kind, "定额库", and its name), that the one shown before (when there is one) stays in use,
// then the reason, which names the file.
QString LibraryNotOpenedMessage(
    const QString &kind, const QString &name, const QString &shownBefore, const QString &reason);

// The condition of a word search, to follow " Where ": every word separated by single spaces
// must occur in `field`. Each word enters the statement as quoted text (quotes doubled), so
// Jet's wildcards keep their meaning and no typed text can break or change the statement.
void MakeLikeFilter(const QString &field, const QString &search, QString &filter);

} // namespace jss
