// Builds one database file of the default program folder from SQL scripts:
//     jss_makedb <output file> <script.sql>...
// The scripts run in order on one connection (so TEMP tables carry over) and may call
// pycode(text [, flags]): pinyin initials as the bill-library window stores them (flags 4 unless
// given, at most 255 characters).
// The file is written beside the output and renamed over it only when every script succeeded.
#include "common/WriteDatabase.h"
#include "services/pinyin/Pinyin.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

namespace {

void pycode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const int flags = argc > 1 ? sqlite3_value_int(argv[1]) : 4;
    const QByteArray code = jss::GetPYCode(text, flags, 255).toUtf8();
    sqlite3_result_text(ctx, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: jss_makedb <output file> <script.sql>...\n");
        return 2;
    }
    return jss::tools::writeDatabase(argv[1], [argc, argv](sqlite3 *db) {
        sqlite3_create_function(
            db, "pycode", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, pycode, nullptr, nullptr);
        sqlite3_create_function(
            db, "pycode", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, pycode, nullptr, nullptr);
        for (int i = 2; i < argc; ++i) {
            QFile script(QString::fromLocal8Bit(argv[i]));
            if (!script.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read\n", argv[i]);
                return false;
            }
            const QByteArray sql = script.readAll();
            char *error = nullptr;
            const bool ran = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
            if (!ran)
                std::fprintf(stderr, "%s: %s\n", argv[i], error ? error : "error");
            sqlite3_free(error);
            if (!ran)
                return false;
        }
        return true;
    });
}
