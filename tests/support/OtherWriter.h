#pragma once

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace jss::test {

// Another program in the middle of writing a database file: it holds the file's write lock
// until it goes, so every write of ours is refused while reads still work.
class OtherWriter
{
public:
    explicit OtherWriter(const QString &path)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherWriter()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace jss::test
