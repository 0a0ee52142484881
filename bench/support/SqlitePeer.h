#pragma once

#include <QString>

struct sqlite3;

// The strongest plain use of SQLite for the search peers: a connection without SQLite's own
// mutex (each is used by one thread only, as the database layer's are) and a substring test
// registered as "contains(text, part)" on memmem, faster than instr() or LIKE.
namespace jss::bench {

sqlite3 *OpenPeerConnection(const QString &path, bool readOnly);

} // namespace jss::bench
