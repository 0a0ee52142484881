/*
 * Opens SQLite connections for the search peers and registers on each a two-argument SQL function
 * "contains", which searches for a byte substring with memmem.
 */
#include "SqlitePeer.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jss::bench {

namespace {

// The words searched for have no letter case, so a plain byte search finds what the
// program's case-blind match finds.
void contains(sqlite3_context *context, int, sqlite3_value **args)
{
    const void *text = sqlite3_value_text(args[0]);
    const void *part = sqlite3_value_text(args[1]);
    // A NULL in either argument gives 0, not SQL NULL.
    if (!text || !part) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The byte counts are read after the text so that they measure the UTF-8 form that was
    // fetched.
    const size_t textBytes = size_t(sqlite3_value_bytes(args[0]));
    const size_t partBytes = size_t(sqlite3_value_bytes(args[1]));
    sqlite3_result_int(context, memmem(text, textBytes, part, partBytes) != nullptr);
}

} // namespace

sqlite3 *OpenPeerConnection(const QString &path, bool readOnly)
{
    sqlite3 *db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    // Any failure, whether opening or registering, prints the path and aborts, so a caller never
    // gets a null or half-set-up connection.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK
        || sqlite3_create_function(
               db, "contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, contains, nullptr, nullptr)
            != SQLITE_OK) {
        std::fprintf(stderr, "the peer cannot open %s\n", qPrintable(path));
        std::abort();
    }
    return db;
}

} // namespace jss::bench
