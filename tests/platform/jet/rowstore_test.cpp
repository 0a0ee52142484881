// The rows a dataset keeps: every value the engine gives reads back as it was, whatever its
// size, sign or kind, and alike whether it came from a statement or was set by the program.
#include "platform/jet/RowStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace jss::jet;

namespace {

// Opens a private in-memory database and prepares one statement on it. The destructor finalizes
// the statement before closing the database.
struct Stmt
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    explicit Stmt(const char *sql)
    {
        sqlite3_open(":memory:", &db);
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Stmt()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

// big is 2^47 = 140737488355328. The integer cases sit on each side of +2^47 and -2^47:
// 140737488355327, 140737488355328, -140737488355328 and -140737488355329.
const qint64 big = qint64 { 1 } << 47;

// Each entry gives a label, a SQL expression, and the QVariant it must read back as, type
// included. The smallest integer is written "-9223372036854775807-1" because the positive literal
// 9223372036854775808 does not fit a 64-bit integer in SQLite. "9e999" overflows to infinity.
const struct
{
    const char *name;
    const char *sql;
    QVariant expected;
} values[] = {
    { "null", "NULL", QVariant() },
    { "zero", "0", QVariant(qlonglong { 0 }) },
    { "minus one", "-1", QVariant(qlonglong { -1 }) },
    { "largest small integer", "140737488355327", QVariant(qlonglong { big - 1 }) },
    { "smallest large integer", "140737488355328", QVariant(qlonglong { big }) },
    { "smallest small integer", "-140737488355328", QVariant(qlonglong { -big }) },
    { "largest negative large integer", "-140737488355329", QVariant(qlonglong { -big - 1 }) },
    { "largest integer", "9223372036854775807", QVariant(qlonglong { std::numeric_limits<qint64>::max() }) },
    { "smallest integer", "-9223372036854775807-1",
        QVariant(qlonglong { std::numeric_limits<qint64>::min() }) },
    { "zero float", "0.0", QVariant(0.0) },
    { "float", "1.5", QVariant(1.5) },
    { "negative float", "-2.25", QVariant(-2.25) },
    { "huge float", "-1e308", QVariant(-1e308) },
    { "infinity", "9e999", QVariant(std::numeric_limits<double>::infinity()) },
    { "minus infinity", "-9e999", QVariant(-std::numeric_limits<double>::infinity()) },
    { "empty text", "''", QVariant(QString(QLatin1String(""))) },
    { "text", "'m3'", QVariant(QStringLiteral("m3")) },
    { "chinese text", "'土方开挖'", QVariant(QStringLiteral("土方开挖")) },
    { "text of a block of its own", "printf('%.70000c', 'x')", QVariant(QString(70000, QLatin1Char('x'))) },
    { "text of a long length in the block", "printf('%.300c', 'y')",
        QVariant(QString(300, QLatin1Char('y'))) },
    { "blob", "x'00ff10'", QVariant(QByteArray("\x00\xff\x10", 3)) },
    { "empty blob", "x''", QVariant(QByteArray("")) },
};

// Row 0 is filled from the statement and row 1 by set(). Both must give the same type and value.
// Field 2 is never written and must stay invalid. The constant 7 in field 1 checks that a
// neighbour is not disturbed.
TEST(RowStore, EveryValueReadsBackFromAStatementAndWhenSet)
{
    for (const auto &v : values) {
        // The trailing ", 7" adds the second result column, which is read into field 1.
        const QByteArray sql = QByteArray("SELECT ") + v.sql + ", 7";
        Stmt s(sql.constData());
        ASSERT_EQ(sqlite3_step(s.stmt), SQLITE_ROW) << v.name;
        RowStore rows;
        rows.reset(3);
        rows.appendRow(5);
        // The row index and the field index come first, then the statement and its column.
        rows.setFromColumn(0, 0, s.stmt, 0);
        rows.setFromColumn(0, 1, s.stmt, 1);
        rows.appendRow(6);
        rows.set(1, 0, v.expected);
        for (int row = 0; row < 2; ++row) {
            const QVariant got = rows.value(row, 0);
            // The type is compared on its own so that, for example, an integer coming back as a
            // double fails even if the values compare equal.
            EXPECT_EQ(got.typeId(), v.expected.typeId()) << v.name << " row " << row;
            EXPECT_EQ(got, v.expected) << v.name << " row " << row;
            EXPECT_FALSE(rows.value(row, 2).isValid()) << v.name << " row " << row;
        }
        EXPECT_EQ(rows.value(0, 1), QVariant(qlonglong { 7 })) << v.name;
        // rowid returns the id given to appendRow: 6 for the second row.
        EXPECT_EQ(rows.rowid(1), 6);
        // text() gives an integer's decimal form and a string as stored. Other kinds are not
        // checked here.
        if (v.expected.typeId() == QMetaType::LongLong) {
            EXPECT_EQ(rows.text(0, 0), QString::number(v.expected.toLongLong())) << v.name;
        } else if (v.expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(rows.text(0, 0), v.expected.toString()) << v.name;
        }
    }
}

// NaN of either sign must stay NaN. true is stored as -1, Jet's True. -0.0 keeps its sign bit.
TEST(RowStore, OddValuesSetByTheProgramReadBack)
{
    RowStore rows;
    rows.reset(4);
    rows.appendRow(1);
    rows.set(0, 0, std::numeric_limits<double>::quiet_NaN());
    rows.set(0, 1, -std::numeric_limits<double>::quiet_NaN());
    rows.set(0, 2, true);
    rows.set(0, 3, -0.0);
    EXPECT_TRUE(std::isnan(rows.value(0, 0).toDouble()));
    EXPECT_TRUE(std::isnan(rows.value(0, 1).toDouble()));
    EXPECT_EQ(rows.value(0, 2), QVariant(qlonglong { -1 }));
    EXPECT_TRUE(std::signbit(rows.value(0, 3).toDouble()));
    // Set again: the value replaces the one before.
    rows.set(0, 2, QStringLiteral("后"));
    EXPECT_EQ(rows.value(0, 2), QVariant(QStringLiteral("后")));
    // An invalid QVariant turns the field back into NULL.
    rows.set(0, 2, QVariant());
    EXPECT_FALSE(rows.value(0, 2).isValid());
}

// There are 5000 rows of integer, text, real and NULL. The texts run past 100 characters, and
// every thousandth one is 70000 characters longer.
TEST(RowStore, ManyRowsOverManyBlocksAndChunksKeepTheirValuesWhenRowsGo)
{
    Stmt s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "SELECT i, printf('%.100c', char(65 + i % 26)) || i "
           "|| CASE WHEN i % 1000 = 0 THEN printf('%.70000c', 'z') ELSE '' END, i * 0.5, NULL FROM n");
    RowStore rows;
    rows.reset(4);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        // The index is read before appendRow, so it names the row about to be added.
        const int row = rows.rowCount();
        rows.appendRow(sqlite3_column_int64(s.stmt, 0));
        for (int f = 0; f < 4; ++f)
            rows.setFromColumn(row, f, s.stmt, f);
    }
    ASSERT_EQ(rows.rowCount(), 5000);
    // Every thousandth text is large enough for a block of its own, amid the blocks being filled.
    const auto textOf = [](int i) {
        return QString(100, QChar(65 + i % 26)) + QString::number(i)
            + (i % 1000 == 0 ? QString(70000, QLatin1Char('z')) : QString());
    };
    const auto check = [&](int row, int i) {
        EXPECT_EQ(rows.value(row, 0), QVariant(qlonglong { i })) << row;
        EXPECT_EQ(rows.text(row, 1), textOf(i)) << row;
        EXPECT_EQ(rows.value(row, 2), QVariant(i * 0.5)) << row;
        EXPECT_FALSE(rows.value(row, 3).isValid()) << row;
    };
    for (int row = 0; row < 5000; ++row)
        check(row, row + 1);
    // Removing row 10 (i = 11) and the last row shifts the later rows down by one.
    rows.removeRow(10);
    rows.removeRow(rows.rowCount() - 1);
    ASSERT_EQ(rows.rowCount(), 4998);
    for (int row = 0; row < 4998; ++row)
        check(row, row < 10 ? row + 1 : row + 2);
    EXPECT_EQ(rows.rowid(10), 12);
    // Taken whole to another store.
    RowStore moved = std::move(rows);
    EXPECT_EQ(moved.text(4997, 1), textOf(4999));
}

// A reader passing through once lets the rows behind it go: they read as NULL, every row after
// them (its texts in blocks shared with the freed rows, in blocks of their own, or the block
// being filled) reads as it was, and a field written again reads back.
TEST(RowStore, RowsLetGoReadAsNullAndTheRestAsTheyWere)
{
    // Same shape as the test above but with two fields. Every 1500th text carries the
    // 70000-character tail.
    Stmt s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "SELECT i, printf('%.100c', char(65 + i % 26)) || i "
           "|| CASE WHEN i % 1500 = 0 THEN printf('%.70000c', 'z') ELSE '' END FROM n");
    RowStore rows;
    rows.reset(2);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        const int row = rows.rowCount();
        rows.appendRow(sqlite3_column_int64(s.stmt, 0));
        for (int f = 0; f < 2; ++f)
            rows.setFromColumn(row, f, s.stmt, f);
    }
    const auto textOf = [](int i) {
        return QString(100, QChar(65 + i % 26)) + QString::number(i)
            + (i % 1500 == 0 ? QString(70000, QLatin1Char('z')) : QString());
    };
    // Reads a text just before the first release to check that a text read earlier does not stop
    // its rows being let go.
    EXPECT_EQ(rows.text(2047, 1), textOf(2048)); // the last text read, then let go
    // Cut points are applied in rising order, so freed rows only grow. The test expects rows to go
    // in whole groups of 1024. before 1000 frees nothing, 2050 frees up to 2048, and 4999 frees up
    // to 4096.
    for (const int before : { 0, 1000, 2050, 4096, 4999 }) {
        rows.releaseRowsBefore(before);
        const int firstKept = before / 1024 * 1024;
        for (int row = 0; row < 5000; ++row) {
            if (row < firstKept) {
                ASSERT_FALSE(rows.value(row, 0).isValid()) << before << " " << row;
                // A freed text field reads as empty text, not as stale data.
                ASSERT_TRUE(rows.text(row, 1).isEmpty()) << before << " " << row;
            } else {
                ASSERT_EQ(rows.value(row, 0), QVariant(qlonglong { row + 1 })) << before << " " << row;
                ASSERT_EQ(rows.text(row, 1), textOf(row + 1)) << before << " " << row;
            }
        }
    }
    // Releasing keeps the row count and rowids. Row 0 still reports rowid 1.
    EXPECT_EQ(rows.rowCount(), 5000);
    EXPECT_EQ(rows.rowid(0), 1);
    // Writing into a freed row stores the new value, and untouched rows at the end still read as
    // before.
    rows.set(0, 1, QStringLiteral("again"));
    EXPECT_EQ(rows.text(0, 1), QStringLiteral("again"));
    EXPECT_EQ(rows.text(4999, 1), textOf(5000));
}

} // namespace
