// The databases the build lays out in the default program folder open through the layer and
// hold the libraries the program needs from its first start.
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "services/data/DatabaseHelpers.h"
#include "services/pinyin/Pinyin.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace jss;

namespace {

// Skipped unless JSS_BUILD_DIR names the build tree; the shipped files are looked up under its app
// folder.
class ShippedDatabases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString build = qEnvironmentVariable("JSS_BUILD_DIR");
        if (build.isEmpty())
            GTEST_SKIP() << "JSS_BUILD_DIR is not set";
        app = QDir(build).filePath(QStringLiteral("app"));
    }

    // Opens the file named as the program names it (any letter case, "\" separators).
    void attach(jet::Database &db, const QString &stored)
    {
        // fs::resolve maps the stored name to the file on disk, so the tests can spell a file as
        // the program stores it; "data\\清单库.MDB" and "Data\\清单库.mdb" below both resolve.
        ASSERT_TRUE(OpenDatabase(db, fs::resolve(app, stored))) << stored.toStdString();
    }

    // Every count query must alias its result as cnt.
    static int count(jet::Database &db, const QString &sql)
    {
        jet::Query q(db);
        q.setSql(sql);
        q.open();
        return static_cast<int>(q.fieldByName(QStringLiteral("cnt")).asInteger());
    }

    QString app;
};

TEST_F(ShippedDatabases, CatalogueIsEmptyAndNumbersStartAtOne)
{
    jet::Database db;
    attach(db, QStringLiteral("Data\\Manage.mdb"));
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) as cnt from Manage")), 0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) as cnt from DeleteFile")), 0);
    jet::Query q(db);
    q.setSql(QStringLiteral("Select Max(GC_ID) AS ID from Manage"));
    q.open();
    // Max over the empty table is expected to read as 0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 0);
    jet::Query m(db);
    m.setSql(QStringLiteral("Select * from Manage"));
    m.open();
    // Each column the catalogue needs must be present; a missing name gives a negative index.
    for (const char *column : { "GC_ID", "GC_NO", "GC_NA", "FilePath", "CreateDate", "LastUseDate", "HJ",
             "xGroup", "GC_LX", "GC_Memo" })
        EXPECT_GE(m.fieldIndex(QString::fromLatin1(column)), 0) << column;
}

TEST_F(ShippedDatabases, BillLibraryHoldsBothEditionsWithCodesNamesUnitsRulesAndInitials)
{
    jet::Database db;
    attach(db, QStringLiteral("data\\清单库.MDB"));
    // Lower bounds, not exact counts, so the data can grow without breaking the test.
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from QDK")), 400);
    for (const char *edition : { "2008", "2013" }) {
        SCOPED_TRACE(edition);
        const QString e = QString::fromLatin1(edition);
        EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from ZYLB where QDLB='%1'").arg(e)), 2);
        EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from Chapter where QDLB='%1'").arg(e)), 5);
        EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from Sector where QDLB='%1'").arg(e)), 10);
        EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from QDK where QDLB='%1'").arg(e)), 80);
    }
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from QDK where QD_NO Like '03*'")), 30);
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from QDZY")), 20);
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from XMTZ")), 20);

    jet::Query q(db);
    q.setSql(QStringLiteral("Select * from QDK Order by QD_ID"));
    q.open();
    // A code is nine digits, optionally after 闽.
    const QRegularExpression code(QStringLiteral("^(闽)?\\d{9}$"));
    int bad = 0;
    for (; !q.eof(); q.next()) {
        const QString no = q.fieldByName(QStringLiteral("QD_NO")).asString();
        const QString name = q.fieldByName(QStringLiteral("QD_NA")).asString();
        // Each row needs a well-formed code, a name, a unit and a rule, initials equal to
        // GetPYCode of the name, and a section number equal to the first six of the code's last
        // nine digits: "010101002" gives "010101".
        const bool ok = code.match(no).hasMatch() && !name.isEmpty()
            && !q.fieldByName(QStringLiteral("QD_DW")).asString().isEmpty()
            && !q.fieldByName(QStringLiteral("JSGZ")).asString().isEmpty()
            && q.fieldByName(QStringLiteral("QD_SX")).asString() == GetPYCode(name, 4, 255)
            && q.fieldByName(QStringLiteral("SE_NO")).asString() == no.right(9).left(6);
        // Only the first four bad rows are reported to keep the output short; bad still counts
        // them all for the check below.
        if (!ok && ++bad < 5)
            ADD_FAILURE() << no.toStdString() << " " << name.toStdString();
    }
    EXPECT_EQ(bad, 0);

    // Every item hangs under a section of its edition, as the library tree loads them.
    EXPECT_EQ(count(db,
                  QStringLiteral("Select count(*) as cnt from QDK Where SE_NO not in "
                                 "(select SE_NO from Sector where Sector.QDLB=QDK.QDLB)")),
        0);
    // A two-word search within the 2013 edition, built as the program builds it, must find at
    // least three items, the first in QD_ID order being 010101002.
    jet::Query search(db);
    QString filter;
    MakeLikeFilter(QStringLiteral("QD_NA"), QStringLiteral("挖 土方"), filter);
    search.setSql(QStringLiteral("Select * from QDK Where QDLB='2013' and ") + filter
        + QStringLiteral(" Order by QD_ID"));
    search.open();
    ASSERT_GE(search.recordCount(), 3);
    EXPECT_EQ(search.fieldByName(QStringLiteral("QD_NO")).asString(), QStringLiteral("010101002"));
}

TEST_F(ShippedDatabases, OverviewTemplateHasTheSixRowsWithEditorKinds)
{
    jet::Database db;
    attach(db, QStringLiteral("Data\\清单库.mdb"));
    jet::Query q(db);
    // Jet's IN clause reads GCGK from System.mdb while the query runs on the bill library; the six
    // keys must come in this order, each with an editor kind.
    q.setSql(QStringLiteral("Select * from GCGK in '%1'")
                 .arg(fs::resolve(app, QStringLiteral("Data\\System.mdb"))));
    q.open();
    QStringList keys;
    for (; !q.eof(); q.next()) {
        keys << q.fieldByName(QStringLiteral("blmc")).asString();
        EXPECT_FALSE(q.fieldByName(QStringLiteral("bllx")).asString().isEmpty());
    }
    EXPECT_EQ(keys.join(QLatin1Char(',')).toStdString(), "GCMC,BZDW,BZR,FHR,JSDW,DATE");
}

TEST_F(ShippedDatabases, QuotaLibraryChaptersSelectTheirQuotas)
{
    const QStringList libraries
        = QDir(fs::resolve(app, QStringLiteral("data"))).entryList({ QStringLiteral("*.dek") });
    ASSERT_EQ(libraries.size(), 1);
    jet::Database db;
    attach(db, QStringLiteral("data\\") + libraries.first());
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from de")), 300);
    EXPECT_GE(count(db, QStringLiteral("Select count(*) as cnt from HL")), 100);
    // Every HL row points at an existing quota, and every quota has initials.
    EXPECT_EQ(
        count(db, QStringLiteral("Select count(*) as cnt from HL where deid not in (select deid from de)")),
        0);
    EXPECT_EQ(count(db, QStringLiteral("Select count(*) as cnt from de where desx is null or desx=''")), 0);

    jet::Query chapters(db);
    // Each chapter row gives its first quota id and a count; bhmc joins serial number and name
    // with Jet's & operator and 、.
    chapters.setSql(
        QStringLiteral("select id,parent,(serialno&'、'&mc) as bhmc,serialno,mc,first,count from list"));
    chapters.open();
    EXPECT_GE(chapters.recordCount(), 10);
    int total = 0;
    for (; !chapters.eof(); chapters.next()) {
        const qint64 n = chapters.fieldByName(QStringLiteral("count")).asInteger();
        total += static_cast<int>(n);
        jet::Query quotas(db);
        // Taking count quotas from first in deid order must give exactly that many, each numbered
        // with the chapter id and a dash, so each chapter selects a contiguous run of its own
        // quotas.
        quotas.setSql(QStringLiteral("Select Top %1 * from de where deid>=%2 order by deid")
                          .arg(n)
                          .arg(jet::quotedSql(chapters.fieldByName(QStringLiteral("first")).asString())));
        quotas.open();
        ASSERT_EQ(quotas.recordCount(), n);
        const QString prefix = chapters.fieldByName(QStringLiteral("id")).asString() + QLatin1Char('-');
        for (; !quotas.eof(); quotas.next())
            EXPECT_TRUE(quotas.fieldByName(QStringLiteral("debh")).asString().startsWith(prefix));
        EXPECT_TRUE(chapters.fieldByName(QStringLiteral("bhmc")).asString().contains(QStringLiteral("、")));
    }
    // With every run checked above, the chapters account for as many quotas as the table holds.
    EXPECT_EQ(total, count(db, QStringLiteral("Select count(*) as cnt from de")));
}

TEST_F(ShippedDatabases, ReportDatabasesHaveTheirTablesAndColumns)
{
    jet::Database report;
    attach(report, QStringLiteral("报表\\report.mdb"));
    jet::Query types(report);
    types.setSql(QStringLiteral("Select * from DataSetType"));
    types.open();
    QStringList names;
    for (; !types.eof(); types.next())
        names << types.fieldByName(QStringLiteral("mc")).asString();
    // The data set types must come in this order.
    EXPECT_EQ(
        names.join(QLatin1Char(',')).toStdString(), "封面,工程量汇总表,工程量计算式,工程量计算式(含计算式)");

    // Lists a table's column names from an unfiltered query, in field order.
    const auto columnsOf = [](jet::Database &db, const QString &table) {
        jet::Query q(db);
        q.setSql(QStringLiteral("Select * from ") + table);
        q.open();
        QStringList out;
        for (int i = 0; i < q.fieldCount(); ++i)
            out << q.fieldName(i);
        return out;
    };
    jet::Database plan;
    attach(plan, QStringLiteral("报表\\系统.pl"));
    EXPECT_EQ(columnsOf(plan, QStringLiteral("Report")).join(QLatin1Char(',')).toStdString(),
        "id,MC,XH,Sel,Sort,file,DataSetType");

    jet::Database data;
    attach(data, QStringLiteral("报表\\ReportData.rdt"));
    const QStringList sheet = { QStringLiteral("序号"), QStringLiteral("部位"), QStringLiteral("编号"),
        QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("定额专业"),
        QStringLiteral("分部id"), QStringLiteral("分部名称"), QStringLiteral("单位工程id"),
        QStringLiteral("单位工程名称"), QStringLiteral("备注"), QStringLiteral("定额id"),
        QStringLiteral("清单id"), QStringLiteral("类型"), QStringLiteral("id") };
    // Both sheet tables must carry every sheet column in any letter case; Total needs a subset,
    // and QD only id.
    for (const QString &table : { QStringLiteral("NoJSS"), QStringLiteral("jss") }) {
        const QStringList columns = columnsOf(data, table);
        for (const QString &c : sheet)
            EXPECT_TRUE(columns.contains(c, Qt::CaseInsensitive))
                << table.toStdString() << " " << c.toStdString();
    }
    const QStringList total = columnsOf(data, QStringLiteral("Total"));
    for (const char *c :
        { "部位", "编号", "名称", "单位", "数量", "定额专业", "分部id", "分部名称", "清单id", "id" })
        EXPECT_TRUE(total.contains(QString::fromUtf8(c))) << c;
    EXPECT_TRUE(columnsOf(data, QStringLiteral("QD")).contains(QStringLiteral("id")));
}

} // namespace
