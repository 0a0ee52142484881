#include "platform/jet/Transaction.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"

#include <sqlite3.h>

namespace jss::jet {

Transaction::Transaction(Database &database)
    : m_database(database)
{
    if (!m_database.isOpen())
        throw Error(QStringLiteral("数据库\"%1\"没有打开").arg(m_database.name()));
    // Immediate: the write lock is taken now, so no other program slips in between the
    // statements, and a busy file fails here before anything was changed.
    if (sqlite3_exec(m_database.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_database.raiseEngineError(QString());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open && m_database.handle())
        sqlite3_exec(m_database.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (sqlite3_exec(m_database.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Said before the rollback replaces the engine's error: a reader in another program
        // holding the file is told as such, in the user's words.
        const QString reason = m_database.engineErrorText();
        sqlite3_exec(m_database.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_open = false;
        throw Error(reason);
    }
    m_open = false;
}

} // namespace jss::jet
