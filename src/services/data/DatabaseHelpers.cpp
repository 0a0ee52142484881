#include "services/data/DatabaseHelpers.h"

#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"

#include <QDir>

namespace jss {

namespace {

// A file SQLite opens is not yet the library it is taken for: an empty file opens as a database
// without tables, and the failure would come later, at every statement, under the new name.
void requireTables(jet::Database &database, const QStringList &tables)
{
    QStringList missing;
    for (const QString &table : tables)
        if (!database.hasTable(table))
            missing << table;
    if (missing.isEmpty())
        return;
    throw Error(
        QStringLiteral("数据库文件“%1”中没有数据表 %2：它不是程序要用的数据库文件（可能是空文件或别的文件）。"
                       "请换用程序附带的文件。")
            .arg(QDir::toNativeSeparators(database.databaseName()), missing.join(QStringLiteral("、"))));
}

} // namespace

bool OpenDatabase(jet::Database &database, const QString &path, const QStringList &tables)
{
    // Found through a folder name that ends in a separator, a path may hold "//".
    const QString file = QDir::cleanPath(jet::existingDatabasePath(path));
    const bool nothingAttached = !database.isOpen();
    if (nothingAttached) {
        // Nothing attached to keep: the database takes the path at once, so that its users'
        // statements name the file when it is missing, and try it again when it failed to open
        // (a lock another program held at start-up may be gone by then).
        database.close();
        database.setDatabaseName(file);
    }
    if (const Status regular = fs::checkRegularFile(file); !regular) {
        if (regular.kind() == ErrorKind::NotFound)
            return false;
        throw Error(QStringLiteral("数据库文件") + regular.message());
    }
    if (nothingAttached) {
        database.open();
        try {
            requireTables(database, tables);
        } catch (const Error &) {
            database.close();
            throw;
        }
        return true;
    }
    // Tried on a connection of its own first: closing the database for a file that then fails
    // would leave its users with the rows of the old file under the new name.
    {
        jet::Database trial;
        trial.setBusyTimeout(database.busyTimeout());
        trial.setDatabaseName(file);
        trial.open();
        requireTables(trial, tables);
    }
    database.close();
    database.setDatabaseName(file);
    database.open();
    return true;
}

bool DatabaseFileMissing(const jet::Database &database)
{
    if (database.isOpen())
        return false;
    const Status regular = fs::checkRegularFile(jet::existingDatabasePath(database.databaseName()));
    return !regular && regular.kind() == ErrorKind::NotFound;
}

const QStringList &QuotaLibraryTables()
{
    static const QStringList tables { QStringLiteral("de"), QStringLiteral("list") };
    return tables;
}

const QStringList &ComponentLibraryTables()
{
    static const QStringList tables { QStringLiteral("gj"), QStringLiteral("gjcs"), QStringLiteral("gjgs") };
    return tables;
}

QString LibraryNotOpenedMessage(
    const QString &kind, const QString &name, const QString &shownBefore, const QString &reason)
{
    const QString stays
        = shownBefore.isEmpty() ? QString() : QStringLiteral("仍使用%1“%2”。").arg(kind, shownBefore);
    return QStringLiteral("%1“%2”无法打开。%3\n%4").arg(kind, name, stays, reason);
}

void MakeLikeFilter(const QString &field, const QString &search, QString &filter)
{
    if (search.isEmpty()) {
        filter = field + QStringLiteral(" Like '*'");
        return;
    }
    QString rest = search;
    for (;;) {
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        const QString word = space < 0 ? rest : rest.left(space);
        rest = space < 0 ? QString() : rest.mid(space + 1);
        const QString clause
            = field + QStringLiteral(" Like ") + jet::quotedSql(QLatin1Char('*') + word + QLatin1Char('*'));
        filter = filter.isEmpty() ? clause : filter + QStringLiteral(" and ") + clause;
        if (rest.isEmpty())
            break;
    }
}

} // namespace jss
