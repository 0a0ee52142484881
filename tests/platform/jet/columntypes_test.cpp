// Values written into number and date columns, by statement and through a dataset: Jet converts
// them or refuses them; nothing lands in a column as text it cannot hold.
#include "JetFixture.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"

using namespace jss;
using namespace jss::jet;

namespace {

class ColumnTypes : public test::FixtureDatabase
{
protected:
    // The stored value and its storage class, as SQLite itself sees them.
    QString stored(const QString &column, int id)
    {
        // Pastes the column name and id into the statement text, so callers pass a bare column
        // name and an integer; the result joins SQLite's storage class and the value as text, for
        // example real:12.5, or null: for a NULL, which reads as empty text.
        Query q(db);
        q.setSql(
            QStringLiteral("Select typeof(%1) as t, %1 as v from Manage Where GC_ID=%2").arg(column).arg(id));
        q.open();
        return q.fieldByName(QStringLiteral("t")).asString() + QLatin1Char(':')
            + q.fieldByName(QStringLiteral("v")).asString();
    }
};

TEST_F(ColumnTypes, StatementsStoreTextDatesInTheStoredFormSoDateLiteralsFindThem)
{
    const struct
    {
        const char *sql;
        const char *column;
        int id;
        const char *expected;
    } cases[] = {
        { "Update Manage Set CreateDate='2024-6-2' Where GC_ID=1", "CreateDate", 1,
            "text:2024-06-02 00:00:00" },
        { "Update Manage Set LastUseDate = '2024/6/2 8:05', GC_NA='x' Where GC_ID=2", "LastUseDate", 2,
            "text:2024-06-02 08:05:00" },
        { "Update Manage Set CreateDate='6/2/2024' Where GC_ID=3", "CreateDate", 3,
            "text:2024-06-02 00:00:00" },
        { "Update Manage Set HJ=' 12.5 ' Where GC_ID=1", "HJ", 1, "real:12.5" },
        { "Update Manage Set HJ='3' Where GC_ID=2", "HJ", 2, "real:3" },
        { "Update Manage Set GC_NO='0009' Where GC_ID=3", "GC_NO", 3, "text:0009" }, // text stays text
        { "Insert into Manage (GC_NA, CreateDate, HJ) Values ('新', '2024-6-3', '7')", "CreateDate", 4,
            "text:2024-06-03 00:00:00" },
        { "Update Manage Set GC_Memo='2024-6-2' Where GC_ID=1", "GC_Memo", 1, "text:2024-6-2" },
    };
    // The cases share one database and run in order, so the Insert case checks row 4: the fixture
    // holds rows 1 to 3 and the engine hands out the next counter.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        db.execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(stored(QString::fromUtf8(c.column), c.id), QString::fromUtf8(c.expected));
    }
    // After the cases, rows 1 and 3 hold 2024-06-02 00:00:00 and fall inside the range, while row
    // 4 holds 2024-06-03 00:00:00 and is left out by the strict upper bound, giving 2.
    Query found(db);
    found.setSql(
        QStringLiteral("Select GC_ID from Manage Where CreateDate>=#2024-6-2# and CreateDate<#2024-6-3#"));
    found.open();
    EXPECT_EQ(found.recordCount(), 2);
}

TEST_F(ColumnTypes, TextThatDoesNotConvertIsRefusedAndChangesNothing)
{
    // Empty text, a comma decimal and a table-qualified column are refused like any other text
    // that does not convert, and the mixed Update must fail as a whole.
    const char *refused[] = {
        "Update Manage Set HJ='abc' Where GC_ID=1",
        "Update Manage Set HJ='' Where GC_ID=1",
        "Update Manage Set CreateDate='明天' Where GC_ID=1",
        "Update Manage Set GC_NA='y', CreateDate='2024-13-1' Where GC_ID=1",
        "Insert into Manage (GC_NA, HJ) Values ('z', '1,5')",
        "Update Manage Set Manage.HJ='x1' Where GC_ID=1",
    };
    for (const char *sql : refused) {
        SCOPED_TRACE(sql);
        // A statement that returns normally records a failure and the loop goes on; a refusal must
        // carry a message opening with the field-naming conversion prefix.
        try {
            db.execute(QString::fromUtf8(sql));
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据类型转换错误：字段\""))) << e.what();
        }
    }
    // Row 1 still holds its fixture values, so neither the GC_NA half of the mixed Update nor any
    // other statement took effect, and the count of 3 shows the Insert added no row.
    EXPECT_EQ(stored(QStringLiteral("HJ"), 1), QStringLiteral("null:"));
    EXPECT_EQ(stored(QStringLiteral("GC_NA"), 1), QStringLiteral("text:综合楼"));
    EXPECT_EQ(stored(QStringLiteral("CreateDate"), 1), QStringLiteral("text:2024-01-05 09:00:00"));
    Query count(db);
    count.setSql(QStringLiteral("Select count(*) as n from Manage"));
    count.open();
    EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 3);
}

// On a dataset the refusal comes from setAsString itself, before post; the edit stays usable, a
// leading blank is dropped so 12.5 is stored as a real, and empty text stores NULL in a date
// column.
TEST_F(ColumnTypes, DatasetFieldsConvertTextOrRefuseIt)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=1"));
    q.open();
    q.edit();
    EXPECT_THROW(q.fieldByName(QStringLiteral("HJ")).setAsString(QStringLiteral("12元")), Error);
    EXPECT_THROW(q.fieldByName(QStringLiteral("CreateDate")).setAsString(QStringLiteral("昨天")), Error);
    q.fieldByName(QStringLiteral("HJ")).setAsString(QStringLiteral(" 12.5"));
    q.fieldByName(QStringLiteral("CreateDate")).setAsString(QString());
    q.post();
    EXPECT_EQ(stored(QStringLiteral("HJ"), 1), QStringLiteral("real:12.5"));
    EXPECT_EQ(stored(QStringLiteral("CreateDate"), 1), QStringLiteral("null:"));
}

TEST_F(ColumnTypes, TextHoldingNulIsRefusedNamingTheField)
{
    // Each case puts a NUL inside a literal; the field must be named in quotes wherever the
    // literal meets a named column, while the last case puts the literal on the left of the
    // comparison and checks no field.
    const QString nul(QChar(0));
    const struct
    {
        QString sql;
        QString field;
    } cases[] = {
        { QStringLiteral("Update Manage Set GC_Memo='a%1b' Where GC_ID=1").arg(nul),
            QStringLiteral("GC_Memo") },
        { QStringLiteral("Select * from Manage Where GC_NA Like '*%1*'").arg(nul), QStringLiteral("GC_NA") },
        { QStringLiteral("Insert into Manage (GC_NA) Values ('%1')").arg(nul), QStringLiteral("GC_NA") },
        { QStringLiteral("Select * from Manage Where '%1'=GC_NA").arg(nul), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            db.execute(c.sql);
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("空字符（NUL）"))) << e.what();
            if (!c.field.isEmpty()) {
                EXPECT_TRUE(e.message().contains(QLatin1Char('"') + c.field + QLatin1Char('"'))) << e.what();
            }
        }
    }
    // GC_Memo of row 1 still reads NULL, so the refused Update wrote nothing.
    EXPECT_EQ(stored(QStringLiteral("GC_Memo"), 1), QStringLiteral("null:"));
}

} // namespace
