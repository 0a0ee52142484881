/*
 * Checks FillReportTable, which writes the rows of one report table (Total, jss or NoJSS) for a
 * ReportScope through an open jet::Query. Each test creates the schema from reportdata.sql in a
 * temporary database and fills a table from a small calculated project. It then reads the rows
 * back by id as pipe-joined cells. The tests cover heading rows at each scope, Total rows keyed by
 * unit project, and failures that leave the table empty.
 */
#include "model/report/ReportTables.h"

#include "../tree/TreeFixture.h"
#include "TestSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace jss;
using namespace jss::test;

namespace {

// One unit project U: D1 (B1 with Q1 holding L1, L2, and Q2), D2 (B2 with Q3).
struct ReportProject : ProjectFixture
{
    TDWGCItem *u = nullptr;
    TFBItem *d1 = nullptr, *d2 = nullptr;
    // Calculates once so quantities and DEID values exist before any fill; bills B1 and B2 have
    // formulas 10 and 5 in m3, which reach Total unchanged.
    ReportProject()
    {
        u = addUnit(dx, QStringLiteral("U"));
        d1 = addDivision(u, QStringLiteral("D1"));
        TQDItem *b1 = addBill(d1, QStringLiteral("10"), {}, QStringLiteral("m3"), QStringLiteral("B1"));
        TDEItem *q1 = addQuota(b1, QStringLiteral("Q1"), QStringLiteral("m3"));
        addLine(q1, QStringLiteral("2*3"));
        addLine(q1, QStringLiteral("4"));
        addQuota(b1, QStringLiteral("Q2"), QStringLiteral("m3"));
        d2 = addDivision(u, QStringLiteral("D2"));
        TQDItem *b2 = addBill(d2, QStringLiteral("5"), {}, QStringLiteral("m3"), QStringLiteral("B2"));
        addQuota(b2, QStringLiteral("Q3"), QStringLiteral("m3"));
        dx->CalculateAll();
    }
};

class ReportTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("ReportData.mdb"));
        // The schema script runs on the file before db opens it, so every table exists when a test
        // starts.
        runSql(file, readAll(dataPath(QStringLiteral("../../data/sql/reportdata.sql"))));
        db.setDatabaseName(file);
        db.open();
    }

    // Fills `table` for the scope and reads back "编号|序号|类型|单位工程id|分部id|清单id|定额id".
    QStringList fill(ReportTable table, const ReportScope &scope)
    {
        const QString name = table == ReportTable::Total ? QStringLiteral("Total")
            : table == ReportTable::JSS                  ? QStringLiteral("jss")
                                                         : QStringLiteral("NoJSS");
        jet::Query q(db);
        q.setSql(QStringLiteral("select * from ") + name);
        q.open();
        // The fill gets an open query on the whole table, and a second query reads back what it
        // wrote, ordered by id.
        const Status s = FillReportTable(table, scope, q);
        // On success s converts to true and an empty message is streamed.
        EXPECT_TRUE(s.ok()) << (s ? QString() : s.message()).toStdString();
        jet::Query r(db);
        r.setSql(QStringLiteral("select * from ") + name + QStringLiteral(" order by id"));
        r.open();
        QStringList rows;
        // Total rows have a 数量 column instead of 序号, 类型 and 定额id.
        const QStringList cols = table == ReportTable::Total
            ? QStringList { QStringLiteral("编号"), QStringLiteral("单位工程id"), QStringLiteral("分部id"),
                  QStringLiteral("清单id"), QStringLiteral("数量") }
            : QStringList { QStringLiteral("编号"), QStringLiteral("序号"), QStringLiteral("类型"),
                  QStringLiteral("单位工程id"), QStringLiteral("分部id"), QStringLiteral("清单id"),
                  QStringLiteral("定额id") };
        for (r.first(); !r.eof(); r.next()) {
            QStringList cells;
            for (const QString &c : cols) {
                const jet::Field f = r.fieldByName(c);
                // Null cells show as - so an absent id is told apart from an empty string.
                cells << (f.isNull() ? QStringLiteral("-") : f.asString());
            }
            // Heading rows carry their name in 名称, not 编号.
            if (cells[0] == QStringLiteral("-") && table != ReportTable::Total)
                cells[0] = r.fieldByName(QStringLiteral("名称")).asString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Members are destroyed in reverse order, so db closes before dir removes its directory.
    QTemporaryDir dir;
    jet::Database db;
    ReportProject p;
};

TEST_F(ReportTablesTest, ProjectLevelRowsFollowTheDocument)
{
    // A scope of only the project with 0 writes headings for U and each division. Bills are
    // numbered 1 within their division, quota items as bill.quota, and lines get no 序号. 类型 runs 1
    // to 5 from unit to line.
    const QStringList jss = fill(ReportTable::JSS, { p.dx, nullptr, nullptr, 0 });
    const QStringList expected = {
        "U|-|1|1|-|-|-", // heading rows write no numbers below their own
        "D1|-|2|1|1|-|-", "B1|1|3|1|1|1|0", "Q1|1.1|4|1|1|1|1", "L1|-|5|1|1|1|1", "L2|-|5|1|1|1|1",
        "Q2|1.2|4|1|1|1|2", "D2|-|2|1|2|-|-", "B2|1|3|1|2|1|0",
        "Q3|1.1|4|1|2|1|2", // DEID counts the one bill of D1
    };
    ASSERT_EQ(jss.size(), expected.size()) << jss.join('\n').toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i].startsWith(QLatin1Char('L')))
            EXPECT_EQ(jss[i].section('|', 1), expected[i].section('|', 1)) << i; // lines have no code
        else
            EXPECT_EQ(jss[i], expected[i]) << i;
    }
    // NoJSS holds the same rows as jss without the line rows of 类型 5.
    QStringList noLines;
    for (const QString &e : expected)
        if (!e.startsWith(QLatin1Char('L')))
            noLines << e;
    EXPECT_EQ(fill(ReportTable::NoJSS, { p.dx, nullptr, nullptr, 0 }), noLines);
}

TEST_F(ReportTablesTest, LowerLevelsWriteNoHeadingsOfTheirOwn)
{
    // With unit U in scope and 1, the U heading is left out but division headings stay.
    EXPECT_EQ(fill(ReportTable::NoJSS, { p.dx, p.u, nullptr, 1 }),
        (QStringList { "D1|-|2|1|1|-|-", "B1|1|3|1|1|1|0", "Q1|1.1|4|1|1|1|1", "Q2|1.2|4|1|1|1|2",
            "D2|-|2|1|2|-|-", "B2|1|3|1|2|1|0", "Q3|1.1|4|1|2|1|2" }));
    TDWGCItem *second = addUnit(p.dx, QStringLiteral("V"));
    TFBItem *fb = addDivision(second, QStringLiteral("E1"));
    addQuota(addBill(fb, QStringLiteral("1"), {}, {}, QStringLiteral("B9")), QStringLiteral("Q9"));
    // Deleting the first fill's rows keeps this read-back to the second scope's rows only.
    db.execute(QStringLiteral("delete from NoJSS"));
    // With division E1 also in scope and 2, no heading is written, and 单位工程id is 2 for the second
    // unit V.
    EXPECT_EQ(fill(ReportTable::NoJSS, { p.dx, second, fb, 2 }),
        (QStringList { "B9|1|3|2|1|1|0", "Q9|1.1|4|2|1|1|1" }));
    jet::Query q(db);
    q.setSql(QStringLiteral("select 单位工程名称 from NoJSS"));
    q.open();
    // Rows also carry the unit project's name, here V.
    EXPECT_EQ(q.fieldByName(QStringLiteral("单位工程名称")).asString(), QStringLiteral("V"));
}

TEST_F(ReportTablesTest, TotalRowsCarryTheirUnitProjectSoTheyNeverInterleave)
{
    TDWGCItem *second = addUnit(p.dx, QStringLiteral("V"));
    // Formula 250 in a 100m3 unit gives the 2.5 of B9's row.
    addBill(addDivision(second, QStringLiteral("E1")), QStringLiteral("250"), {}, QStringLiteral("100m3"),
        QStringLiteral("B9"));
    p.dx->CalculateAll();
    EXPECT_EQ(fill(ReportTable::Total, { p.dx, nullptr, nullptr, 0 }),
        (QStringList { "B1|1|1|1|10", "B2|1|2|1|5", "B9|2|1|1|2.5" }));
    jet::Query q(db);
    q.setSql(QStringLiteral("select 编号 from Total order by 单位工程id,分部id,id"));
    q.open();
    QStringList order;
    for (q.first(); !q.eof(); q.next())
        order << q.fieldByName(QStringLiteral("编号")).asString();
    EXPECT_EQ(order, (QStringList { "B1", "B2", "B9" }));
}

TEST_F(ReportTablesTest, AMissingColumnLeavesTheTableEmpty)
{
    db.execute(QStringLiteral("create table Broken (id INTEGER PRIMARY KEY, 序号 TEXT, 编号 TEXT)"));
    jet::Query q(db);
    q.setSql(QStringLiteral("select * from Broken"));
    q.open();
    // Broken lacks columns the fill writes, so it reports failure.
    EXPECT_FALSE(FillReportTable(ReportTable::JSS, { p.dx, nullptr, nullptr, 0 }, q).ok());

    // A failure halfway through takes back the rows already written.
    runSql(db.databaseName(),
        "create trigger stop before insert on jss when new.类型 = 4 begin select raise(abort, 'stop'); end;");
    jet::Query jss(db);
    jss.setSql(QStringLiteral("select * from jss"));
    jss.open();
    EXPECT_FALSE(FillReportTable(ReportTable::JSS, { p.dx, nullptr, nullptr, 0 }, jss).ok());
    jet::Query count(db);
    count.setSql(QStringLiteral("select count(*) as n from jss"));
    count.open();
    EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 0);
}

} // namespace
