#pragma once

#include "services/store/StoreFixture.h"

namespace jss::test {

// The store's program folder plus the overview template, a small bill library and a quota
// library attached as the program attaches them.
class LibraryFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        makeShippedDatabase(appPath(QStringLiteral("Data/system.mdb")), QStringLiteral("system.sql"));
        runSql(appPath(QStringLiteral("Data/清单库.mdb")),
            "CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE,"
            " QD_NA TEXT COLLATE NOCASE, QD_DW TEXT COLLATE NOCASE);"
            "INSERT INTO QDK (QD_ID, QD_NO, QD_NA, QD_DW) VALUES"
            " (1, '010101001', '平整场地', 'm2'), (2, '010101002', '挖一般土方', 'm3'),"
            " (3, '闽010515011', '植筋', '根'), (4, '010401003', '实心砖墙', 'm3');");
        runSql(appPath(QStringLiteral("Data/土建.dek")),
            "CREATE TABLE de (deid TEXT COLLATE NOCASE NOT NULL UNIQUE, debh TEXT COLLATE NOCASE,"
            " demc TEXT COLLATE NOCASE, dedw TEXT COLLATE NOCASE);"
            "INSERT INTO de VALUES ('101', '1-1', '人工挖一般土方', '100m3'), ('102', '1-2', '人工挖沟槽', "
            "'m3'),"
            " ('103', 'A''1', '引号', 'm');"
            // A quota library has its chapters' table, empty or not.
            "CREATE TABLE list (id INTEGER PRIMARY KEY, parent INTEGER, serialno TEXT COLLATE NOCASE,"
            " mc TEXT COLLATE NOCASE, first TEXT COLLATE NOCASE, count INTEGER);");
        ASSERT_TRUE(OpenDatabase(dm->ddSysQD, appPath(QStringLiteral("Data/清单库.mdb"))));
        ASSERT_TRUE(OpenDatabase(dm->ddSysDE, appPath(QStringLiteral("Data/土建.dek"))));
    }
};

} // namespace jss::test
