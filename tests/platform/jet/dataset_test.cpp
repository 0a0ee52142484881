/*
 * Exercises the dataset layer over a fresh copy of fixture.sql per test: reading rows with eof and
 * exact counts, opening in steps, converting field values, writing through edit, append, post and
 * remove, locating, blobs, the QueryDataSource view and handing rows over with closeTakingRows.
 * Database::open is checked for files it must refuse without creating or changing them, and the
 * GBK collation for its order. Tests that rewrite a table run SQL straight on the file with
 * test::runSql and only then open their query.
 */
#include "JetFixture.h"

#include "platform/base/Error.h"
#include "platform/jet/DataSource.h"
#include "platform/jet/Database.h"
#include "platform/jet/GbkCollation.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>

using namespace jss;
using namespace jss::jet;

namespace {

using Dataset = test::FixtureDatabase;

// Field names match without case; after the last row next() sets eof but leaves the last row's
// values readable, and first() clears eof. On a result with no rows eof is set at once and reading
// any field throws.
TEST_F(Dataset, MovesOverRowsWithEndOfRowsAndExactCount)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("gc_no")).asString(), QStringLiteral("0001"));
    q.next();
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0003"));
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0003"));
    q.first();
    EXPECT_FALSE(q.eof());
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0003"));
    EXPECT_THROW(q.fieldByName(QStringLiteral("nothing")), Error);

    Query none(db);
    none.setSql(QStringLiteral("Select * from Manage Where GC_ID=99"));
    none.open();
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_THROW(none.fieldByName(QStringLiteral("GC_NA")).asString(), Error);
}

// A large statement is read in steps: the step hears the rows read so far, and a step that
// says stop leaves the query closed, as if it had never been opened.
TEST_F(Dataset, OpeningInStepsTellsTheRowsReadAndStopsWhenTold)
{
    const struct
    {
        const char *what;
        int every;
        int stopAt; // the step that says stop; 0 for none
        std::vector<int> told;
        bool opened;
    } cases[] = {
        { "every row", 1, 0, { 1, 2, 3 }, true },
        { "every second row", 2, 0, { 2 }, true },
        { "fewer rows than a step", 5, 0, {}, true },
        { "no steps", 0, 0, {}, true },
        { "stopped at the second row", 1, 2, { 1, 2 }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Query q(db);
        q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
        std::vector<int> told;
        // The callback gets the running row count each time a step of every rows completes and
        // goes on while it returns true; rows starts at 1, so stopAt 0 never stops. With every 2
        // and three rows it is told only 2, with every 0 or 5 never; returning false makes open
        // return false and leaves the query closed with no rows.
        const bool opened = q.open(c.every, [&](int rows) {
            told.push_back(rows);
            return rows != c.stopAt;
        });
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(q.isOpen(), c.opened);
        EXPECT_EQ(q.recordCount(), c.opened ? 3 : 0);
        if (c.opened) {
            EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0001"));
        }
    }
}

TEST_F(Dataset, ReadsFieldsAsTextNumbersAndDates)
{
    // Row 1 then reads HJ as 2.5, the text GC_NO 0001 as the integer 1, while the non-numeric
    // GC_NA throws on asInteger instead of reading as 0.
    db.execute(QStringLiteral("Update Manage Set HJ=2.5 Where GC_ID=1"));
    db.execute(QStringLiteral("Update Manage Set HJ=1234567.125 Where GC_ID=3"));
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    const Field hj = q.fieldByName(QStringLiteral("hj"));
    EXPECT_EQ(hj.asString(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(hj.asFloat(), 2.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_ID")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asInteger(), 1);
    EXPECT_EQ(
        q.fieldByName(QStringLiteral("CreateDate")).asDateTime(), QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
    EXPECT_THROW(q.fieldByName(QStringLiteral("GC_NA")).asInteger(), Error);
    q.next();
    // NULL reads as empty text, 0 and no date.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("xGroup")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("xGroup")).asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("HJ")).asInteger(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("HJ")).asFloat(), 0.0);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("GC_Memo")).asDateTime().isValid());
    q.next();
    // asString gives all ten digits of the stored real, 1234567.125.
    EXPECT_EQ(q.fieldByName(QStringLiteral("HJ")).asString(), QStringLiteral("1234567.125"));
}

// An aggregate over no rows still yields one row, and its NULL reads as 0 through asInteger.
TEST_F(Dataset, MaxOfAnEmptyTableReadsAsZero)
{
    db.execute(QStringLiteral("Delete from Manage"));
    Query q(db);
    q.setSql(QStringLiteral("Select Max(GC_ID) AS ID from Manage"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 0);
}

// The query matches no row, so append adds its only row; post takes GC_ID from the engine, 4 after
// the fixture's 3 rows. Removing it leaves eof set, and the next append gets a larger id although
// 4 is free again.
TEST_F(Dataset, CountersComeFromTheEngineAndAreNeverReused)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Where FilePath='x.qv'"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("GC_NA")).setAsString(QStringLiteral("甲"));
    q.fieldByName(QStringLiteral("FilePath")).setAsString(QStringLiteral("x.qv"));
    q.post();
    const qint64 first = q.fieldByName(QStringLiteral("GC_ID")).asInteger();
    EXPECT_EQ(first, 4);
    q.remove();
    EXPECT_TRUE(q.eof());
    q.append();
    q.fieldByName(QStringLiteral("GC_NA")).setAsString(QStringLiteral("乙"));
    q.post();
    EXPECT_GT(q.fieldByName(QStringLiteral("GC_ID")).asInteger(), first);

    // Even after emptying the table the counter goes on: with 4 and a larger id already handed
    // out, the new row must exceed first + 1, that is 5.
    db.execute(QStringLiteral("Delete from Manage"));
    db.execute(QStringLiteral("Insert into Manage(GC_NA) Values('丙')"));
    Query check(db);
    check.setSql(QStringLiteral("Select Max(GC_ID) AS ID from Manage"));
    check.open();
    EXPECT_GT(check.fieldByName(QStringLiteral("ID")).asInteger(), first + 1);
}

TEST_F(Dataset, EditPostAndDeleteWriteToTheTable)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("GC_NA")).setAsString(QStringLiteral("改名"));
    // Date columns keep one sortable form whatever form is written.
    q.fieldByName(QStringLiteral("LastUseDate")).setAsString(QStringLiteral("2024/7/8 9:05"));
    q.fieldByName(QStringLiteral("CreateDate")).setAsDateTime(QDateTime(QDate(2023, 2, 3), QTime(4, 5, 6)));
    q.fieldByName(QStringLiteral("HJ")).setAsFloat(12.75);
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NA")).asString(), QStringLiteral("改名"));
    q.post();
    q.remove(); // the second row; the third becomes current
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_NO")).asString(), QStringLiteral("0003"));
    EXPECT_EQ(q.recordCount(), 2);

    // A separate query sees 2 rows, so post and remove reached the table and not only the rows q
    // loaded.
    Query check(db);
    check.setSql(QStringLiteral("Select * from Manage"));
    check.open();
    EXPECT_EQ(check.recordCount(), 2);
    // q reads the row added by execute once it is closed and opened again, counting 3.
    db.execute(QStringLiteral("Insert into Manage(GC_NA) Values('x')"));
    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 3);

    Query readOnly(db);
    readOnly.setSql(QStringLiteral("Select distinct(xGroup) from Manage"));
    readOnly.open();
    EXPECT_THROW(readOnly.edit(), Error);
    EXPECT_THROW(readOnly.append(), Error);
}

// The slashed date comes back in the dashed stored form, so the #...# range finds it, and a quote,
// comment dashes and a semicolon in memo text come back exactly as written.
TEST_F(Dataset, EditedValuesAreStoredAsWritten)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=2"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("LastUseDate")).setAsString(QStringLiteral("2024/7/8 9:05"));
    q.fieldByName(QStringLiteral("HJ")).setAsFloat(12.75);
    q.fieldByName(QStringLiteral("GC_Memo")).setAsString(QStringLiteral("a'b--;"));
    q.post();
    Query check(db);
    check.setSql(
        QStringLiteral("Select * from Manage Where LastUseDate>#2024-7-8# and LastUseDate<#2024-7-9#"));
    check.open();
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_EQ(
        check.fieldByName(QStringLiteral("LastUseDate")).asString(), QStringLiteral("2024-07-08 09:05:00"));
    EXPECT_EQ(check.fieldByName(QStringLiteral("HJ")).asString(), QStringLiteral("12.75"));
    EXPECT_EQ(check.fieldByName(QStringLiteral("GC_Memo")).asString(), QStringLiteral("a'b--;"));
}

// Both field name and text match without case; the integer GC_ID matches the text 3, and a failed
// locate returns false and keeps the row found before as current.
TEST_F(Dataset, LocateFindsTheRowWithoutRegardToCase)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    EXPECT_TRUE(q.locate(QStringLiteral("gc_na"), QStringLiteral("OFFICE")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_ID")).asInteger(), 2);
    EXPECT_TRUE(q.locate(QStringLiteral("GC_ID"), QStringLiteral("3")));
    EXPECT_FALSE(q.locate(QStringLiteral("GC_NA"), QStringLiteral("无此")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("GC_ID")).asInteger(), 3);
}

TEST_F(Dataset, BlobGoesToAndFromAFile)
{
    // The bytes include a NUL and high bytes followed by 5000 filler bytes, 5006 in all, so the
    // round trip must keep binary content and length.
    QByteArray picture("\x01\x00\x09\x00\xff\xfe", 6);
    picture += QByteArray(5000, 'x');
    const QString in = dir.filePath(QStringLiteral("in.wmf"));
    const QString out = dir.filePath(QStringLiteral("out.wmf"));
    ASSERT_TRUE(test::writeAll(in, picture));
    Query q(db);
    q.setSql(QStringLiteral("Select * from gj Where id=3"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("imageBlob")).loadFromFile(in);
    q.post();
    q.close();
    q.open();
    q.fieldByName(QStringLiteral("IMAGEBLOB")).saveToFile(out);
    EXPECT_EQ(test::readAll(out), picture);
}

TEST_F(Dataset, DataSourceReadsEveryRowAndSelectsTheCurrentOne)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from gj order by sort,ID"));
    q.open();
    // The source reads the query's loaded rows: value(2, name) reads the third row without moving,
    // fieldName gives the name as the result spells it, and setCurrentRow moves the query itself;
    // once the query closes the source has no rows.
    QueryDataSource source(&q);
    ASSERT_EQ(source.rowCount(), 3);
    const int name = q.fieldIndex(QStringLiteral("GJMC"));
    EXPECT_EQ(source.fieldName(name), QStringLiteral("gjmc"));
    EXPECT_EQ(source.value(2, name).toString(), QStringLiteral("基础"));
    source.setCurrentRow(1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("gjmc")).asString(), QStringLiteral("梁"));
    q.close();
    EXPECT_EQ(source.rowCount(), 0);
}

TEST_F(Dataset, ClosingTheDatabaseClosesItsQueries)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage"));
    q.open();
    // Closing the database closes q too; after the database opens again q opens with the same SQL
    // and reads all 3 rows.
    db.close();
    EXPECT_FALSE(q.isOpen());
    db.open();
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(Dataset, ClosingTakingTheRowsLeavesThemWholeAndTheQueryClosedAndReusable)
{
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    const int no = q.fieldIndex(QStringLiteral("GC_NO"));
    // The index from fieldIndex stays valid in the returned store, which keeps all 3 rows while
    // the query is left closed with a count of 0 and can be opened again.
    const RowStore rows = q.closeTakingRows();
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 0);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(2, no), QStringLiteral("0003"));
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

// Open throws for a path that does not exist, the database stays closed, and no file appears
// there.
TEST(DatabaseFiles, AMissingFileIsNeverCreated)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Data/清单库.mdb"));
    Database db;
    db.setDatabaseName(missing);
    EXPECT_THROW(db.open(), Error);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DatabaseFiles, AJetFileIsRefusedByName)
{
    QTemporaryDir dir;
    // Each kind writes a 2048-byte file of the four given bytes, the kind text and zero padding
    // over the same path; open must throw with a message naming the file and containing 转换, and
    // the file's bytes must be unchanged afterwards.
    for (const char *kind : { "Standard Jet DB", "Standard ACE DB" }) {
        const QString path = dir.filePath(QStringLiteral("旧库.dek"));
        QByteArray header("\x00\x01\x00\x00", 4);
        header += kind;
        header += QByteArray(2048 - header.size(), '\0');
        ASSERT_TRUE(test::writeAll(path, header));
        Database db;
        db.setDatabaseName(path);
        try {
            db.open();
            ADD_FAILURE() << "a Jet file opened";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("旧库.dek"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("转换"))) << e.what();
        }
        EXPECT_EQ(test::readAll(path), header);
    }
}

TEST(DatabaseFiles, AFileThatIsNoDatabaseGivesTheEnginesMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.mdb"));
    // 4096 bytes of z are no SQLite file, and the error must still name the file.
    ASSERT_TRUE(test::writeAll(path, QByteArray(4096, 'z')));
    Database db;
    db.setDatabaseName(path);
    try {
        db.open();
        ADD_FAILURE() << "garbage opened";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bad.mdb"))) << e.what();
    }
}

} // namespace

namespace {

// Loaded rows live in blocks of memory shared by many texts (large texts get blocks of their own)
// and in chunks of rows. Every text must come back whole, also after edits, appends and deletes
// that move rows across chunks.
TEST_F(Dataset, LoadedRowsKeepEveryTextWhole)
{
    // The script empties Manage and writes 1100 rows in one transaction straight to the file;
    // GC_ID grows with each insert, so Order by GC_ID gives the order of written.
    QString script = QStringLiteral("BEGIN; DELETE FROM Manage;");
    QStringList written;
    for (int i = 0; i < 1100; ++i) {
        // Sizes from empty to beyond a block, so texts meet block ends at every offset.
        const QString memo = QString(i % 7 == 0 ? 0 : (i * 997) % 3000, QChar(u'a' + i % 26))
            + (i % 250 == 0 ? QString(300000, u'长') : QString());
        written << memo;
        script += QStringLiteral("INSERT INTO Manage(GC_NO, GC_Memo) VALUES('%1', %2);")
                      .arg(i)
                      .arg(jet::quotedSql(memo));
    }
    test::runSql(path, (script + QStringLiteral("COMMIT;")).toUtf8());
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1100);
    // Row 10 is still i=10 here; after its edit, row 3 (i=3) is removed and a 200000-character
    // text appended, leaving 1100 rows with the appended one last.
    q.setCurrentRow(10);
    q.edit();
    q.fieldByName(QStringLiteral("GC_Memo")).setAsString(QStringLiteral("改过"));
    q.post();
    written[10] = QStringLiteral("改过");
    q.setCurrentRow(3);
    q.remove();
    written.removeAt(3);
    q.append();
    q.fieldByName(QStringLiteral("GC_Memo")).setAsString(QString(200000, u'x'));
    q.post();
    written << QString(200000, u'x');
    for (int r : { 1099, 1023, 0 }) { // the last row, a chunk's last row, the first row
        // Each removal is mirrored in written at the same index, so 1097 rows remain to compare.
        q.setCurrentRow(r);
        q.remove();
        written.removeAt(r);
    }
    ASSERT_EQ(q.recordCount(), written.size());
    const int memo = q.fieldIndex(QStringLiteral("GC_Memo"));
    for (int r = 0; r < q.recordCount(); ++r)
        ASSERT_EQ(q.value(r, memo).toString(), written[r]) << r;
    // Row 0 is now i=1, whose HJ was never written, and a NULL reads through value() as an invalid
    // QVariant.
    EXPECT_EQ(q.value(0, q.fieldIndex(QStringLiteral("HJ"))), QVariant());
}

} // namespace

namespace {

// A column repeats its texts row after row, and a read may share the text of the one before:
// every row must still read exactly its own text, also texts of equal length, after an edit
// and after the rows were read again from changed data.
TEST_F(Dataset, RepeatedTextsReadBackAsWritten)
{
    const QStringList first = { QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("乙"),
        QStringLiteral("甲乙"), QStringLiteral("甲"), QString(), QString(), QStringLiteral("ab"),
        QStringLiteral("ab"), QStringLiteral("ba"), QStringLiteral("甲") };
    // fill rewrites Manage straight on the file; GC_NO is padded to two digits so Order by GC_NO,
    // a text order, follows list order: 10 sorts after 09, where an unpadded 10 would come before
    // 2.
    const auto fill = [this](const QStringList &memos) {
        QString script = QStringLiteral("BEGIN; DELETE FROM Manage;");
        for (int i = 0; i < memos.size(); ++i)
            script += QStringLiteral("INSERT INTO Manage(GC_NO, GC_Memo) VALUES('%1', %2);")
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .arg(jet::quotedSql(memos[i]));
        test::runSql(path, (script + QStringLiteral("COMMIT;")).toUtf8());
    };
    const auto expectRows = [](Query &q, const QStringList &memos) {
        ASSERT_EQ(q.recordCount(), memos.size());
        for (int r = 0; r < memos.size(); ++r) {
            q.setCurrentRow(r);
            EXPECT_EQ(q.fieldByName(QStringLiteral("GC_Memo")).asString(), memos[r]) << r;
        }
    };
    fill(first);
    Query q(db);
    q.setSql(QStringLiteral("Select * from Manage Order by GC_NO"));
    q.open();
    expectRows(q, first);

    QStringList edited = first;
    q.setCurrentRow(2);
    q.edit();
    q.fieldByName(QStringLiteral("GC_Memo")).setAsString(QStringLiteral("丙"));
    q.post();
    edited[2] = QStringLiteral("丙");
    expectRows(q, edited);

    // Same lengths, other texts: nothing of the earlier reads may show through.
    QStringList second = first;
    // Reversing keeps each length: 甲乙 becomes 乙甲 and ab and ba swap, while single characters stay,
    // which is why rows 0 and 4 get new texts.
    for (QString &m : second)
        std::reverse(m.begin(), m.end());
    second[0] = QStringLiteral("丁");
    second[4] = QStringLiteral("戊");
    // The query is closed before the file is rewritten and opened after, so it reads the second
    // set of rows.
    q.close();
    fill(second);
    q.open();
    expectRows(q, second);
}

} // namespace

namespace jss::jet {
namespace {

// A FIFO, a device or a folder chosen as a database is there: it is named as what it is,
// whether opened or attached, and never read (a FIFO would block the reader).
TEST(DatabaseFiles, WhatIsNoRegularFileIsNamedAsSuch)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("文件夹.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString good = dir.filePath(QStringLiteral("好.mdb"));
    test::runSql(good, "CREATE TABLE t (a INTEGER);");
    // Each case must give the same exact message twice: from Database::open on the path and from a
    // query on another open database that names the path in an In clause.
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        { dir.filePath(QStringLiteral("无.mdb")),
            QStringLiteral("找不到数据库文件“%1”。请把这个文件放回原处（可从程序的安装包中复制），然后再试。")
                .arg(dir.filePath(QStringLiteral("无.mdb"))) },
        { fifo, QStringLiteral("数据库文件“%1”不是普通文件（可能是管道或设备）。").arg(fifo) },
        { QStringLiteral("/dev/null"),
            QStringLiteral("数据库文件“/dev/null”不是普通文件（可能是管道或设备）。") },
        { folder, QStringLiteral("数据库文件“%1”是文件夹，不是文件。").arg(folder) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Database db;
        db.setDatabaseName(c.path);
        try {
            db.open();
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        Database other;
        other.setDatabaseName(good);
        other.open();
        Query q(other);
        q.setSql(QStringLiteral("Select * from t in '%1'").arg(c.path));
        try {
            q.open();
            ADD_FAILURE() << "attached";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(GbkCollation, NamesSortInPinyinOrderAndLettersWithoutCase)
{
    const QStringList expected { "ab", "AC", "安", "陈", "李", "李四", "王", "张" };
    QStringList names { "张", "李四", "王", "AC", "陈", "李", "安", "ab" };
    // compareAsGbk puts letters before Chinese, Chinese by pinyin (an, chen, li, wang, zhang), a
    // name before its longer extension such as 李 before 李四, and ignores case, so ab comes before
    // AC.
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return compareAsGbk(a, b) < 0; });
    EXPECT_EQ(names, expected);
    EXPECT_EQ(compareAsGbk(QStringLiteral("Abc"), QStringLiteral("aBC")), 0);

    // Through the database, as the project list sorts.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名.mdb"));
    test::runSql(path,
        "CREATE TABLE n (GC_NA TEXT COLLATE NOCASE);"
        "INSERT INTO n VALUES ('张'), ('李四'), ('王'), ('AC'), ('陈'), ('李'), ('安'), ('ab');");
    Database db;
    db.setDatabaseName(path);
    db.open();
    Query q(db);
    // The column is declared NOCASE, but COLLATE GBK in Order by takes over, so the connection
    // opened through Database must provide a GBK collation that sorts the same way.
    q.setSql(QStringLiteral("Select * from n Order by GC_NA COLLATE GBK Asc"));
    q.open();
    QStringList sorted;
    for (q.first(); !q.eof(); q.next())
        sorted << q.fieldByName(QStringLiteral("GC_NA")).asString();
    EXPECT_EQ(sorted, expected);
}

} // namespace
} // namespace jss::jet
