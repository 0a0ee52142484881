#pragma once
// The build tools' way of writing a database of the program folder: the file is built beside
// the output and renamed over it only when it is whole, so a failed build leaves no half a
// database under the name the program opens.
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

namespace jss::tools {

// Opens a new database at `outputArg` + ".part", lets `fill(db)` write it (true when it did)
// and renames it over `outputArg`. Reasons go to stderr; the result is the exit status.
template<class Fill> int writeDatabase(const char *outputArg, Fill &&fill)
{
    const QString output = QString::fromLocal8Bit(outputArg);
    const QString temporary = output + QStringLiteral(".part");
    QFile::remove(temporary);
    sqlite3 *db = nullptr;
    if (sqlite3_open(temporary.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", outputArg, sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    const bool ok = fill(db);
    sqlite3_close(db);
    if (ok) {
        QFile::remove(output);
        if (QFile::rename(temporary, output))
            return 0;
        std::fprintf(stderr, "%s: cannot write\n", outputArg);
    }
    QFile::remove(temporary);
    return 1;
}

} // namespace jss::tools
