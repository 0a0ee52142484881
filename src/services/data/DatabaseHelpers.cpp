#include "services/data/DatabaseHelpers.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"

#include <QDir>

namespace jss {

bool OpenDatabase(jet::Database &database, const QString &path)
{
    // Found through a folder name that ends in a separator, a path may hold "//".
    const QString file = QDir::cleanPath(jet::existingDatabasePath(path));
    if (!fs::fileExists(file))
        return false;
    // Tried on a connection of its own first: closing the database for a file that then fails
    // would leave its users with nothing, or with rows of the old file under the new name.
    {
        jet::Database trial;
        trial.setDatabaseName(file);
        trial.open();
    }
    database.close();
    database.setDatabaseName(file);
    database.open();
    return true;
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
