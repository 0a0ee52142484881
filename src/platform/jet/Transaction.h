#pragma once

namespace jss::jet {

class Database;

// The statements run on an open database between this object's making and commit() are
// written together or not at all: a transaction left without commit() is rolled back.
class Transaction
{
public:
    // Raises jss::Error when the database is not open or the engine refuses to begin.
    explicit Transaction(Database &database);
    // Rolls back when commit() was not reached. Never raises.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Raises jss::Error with the engine's message when the changes cannot be written; they are
    // then rolled back.
    void commit();

private:
    Database &m_database;
    bool m_open = false;
};

} // namespace jss::jet
