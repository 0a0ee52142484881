#include "services/data/DatabaseHelpers.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"

namespace jss {

bool OpenDatabase(jet::Database &database, const QString &path)
{
    if (!fs::fileExists(jet::existingDatabasePath(path)))
        return false;
    database.close();
    database.setDatabaseName(path);
    database.open();
    return true;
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
