// Every statement form the program runs, against small fixture databases, with the rows it must give.
#include "JetFixture.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace jss;
using namespace jss::jet;

namespace {

// Each test gets a fresh temporary directory holding lib.mdb and system.mdb, built from their SQL
// scripts. db is opened on lib.mdb, so writes in one test never reach another.
class SqlForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary directory cannot be made, the test stops here before any file paths are
        // used.
        ASSERT_TRUE(dir.isValid());
        libPath = dir.filePath(QStringLiteral("lib.mdb"));
        systemPath = dir.filePath(QStringLiteral("system.mdb"));
        ASSERT_NO_FATAL_FAILURE(test::makeDatabase(libPath, QStringLiteral("fixture.sql")));
        ASSERT_NO_FATAL_FAILURE(test::makeDatabase(systemPath, QStringLiteral("system.sql")));
        db.setDatabaseName(libPath);
        db.open();
    }

    // Rows of the statement, each as the listed fields' texts joined by "|", rows joined by ";".
    std::string rows(const QString &sql, const QStringList &fields)
    {
        Query q(db);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q.fieldByName(f).asString();
            out << row.join(QLatin1Char('|'));
        }
        // No rows gives "" (see the QD case), and a NULL or empty field gives an empty piece. This
        // is why "Select distinct(xGroup)" expects ";住宅".
        return out.join(QLatin1Char(';')).toStdString();
    }

    // dir is declared before db, so db is destroyed first and is closed before the directory and
    // its files are removed.
    QTemporaryDir dir;
    QString libPath;
    QString systemPath;
    Database db { QStringLiteral("dd") };
};

// fields is a comma-separated list split before use. expected holds the rows in the format rows()
// builds.
struct SelectCase
{
    const char *sql;
    const char *fields;
    const char *expected;
};

// Several cases check Jet behaviour rather than plain SQL. Text equality ignores case: 'office'
// finds "Office". "Top 3" on two matching rows gives two. Yes/no fields read as "0" and "-1". "&"
// joins an empty field as empty text, so "1、人工土方||" has empty first and count. Bracketed and
// unbracketed column names refer to the same column.
TEST_F(SqlForms, SelectFormsGiveTheirRows)
{
    const SelectCase cases[] = {
        { "Select * from gj order by sort,ID", "gjmc", "独立基础;梁;基础" },
        { "Select * from DataSetType", "id,mc",
            "1|封面;2|工程量汇总表;3|工程量计算式;4|工程量计算式(含计算式)" },
        { "Select * from Report Order by Sort", "MC,Sel", "工程量汇总表|0;封面|-1" },
        { "select * from NoJSS order by 分部id,id", "名称", "基础;垫层;土方" },
        { "Select * from NoJSS Order by 单位工程id,分部id,清单id,id", "名称", "基础;垫层;土方" },
        { "Select * from JSS Order by 单位工程id,分部id,清单id,id", "名称", "一号楼;二号楼;基础;2*3;垫层" },
        { "select * from jss order by 分部id,id", "名称", "二号楼;一号楼;基础;2*3;垫层" },
        { "select * from Total Order by 分部id,id", "名称", "土方;垫层;砌体" },
        { "select * from QD Order by 分部id,id", "名称", "" },
        { "Select * from Manage Order by GC_NO Asc,GC_ID Asc", "GC_NO", "0001;0002;0003" },
        { "Select * from Manage Order by GC_NA Desc,GC_ID Desc", "GC_NO", "0003;0001;0002" },
        { "Select * from Manage where xGroup='住宅' Order by CreateDate Asc,GC_ID Asc", "GC_NO",
            "0001;0003" },
        { "Select * from Manage Order by LastUseDate Desc,GC_ID Desc", "GC_NO", "0003;0002;0001" },
        { "Select * from Manage Order by HJ Asc,GC_ID Asc", "GC_NO", "0001;0002;0003" },
        { "Select * from gjgs Where gjid=2 Order by sort", "gsmc", "体积;面积" },
        { "Select Max(GC_ID) AS ID from Manage", "ID", "3" },
        { "Select distinct(xGroup) from Manage order by 1", "xGroup", ";住宅" },
        { "Select count(*) as cnt from QDK WHere QD_NO='010101001'", "cnt", "2" },
        { "select id,parent,(serialno&'、'&mc) as bhmc,serialno,mc,first,count from list", "bhmc,first,count",
            "一、土石方工程|000001|3;二、砌筑工程|000004|2;1、人工土方||" },
        { "Select *,len(csmc) as csmc_len from gjcs Where gjid=2 order by len(gjcs.[csmc]) desc",
            "csmc,csmc_len", "ABC|3;AB|2;A|1" },
        { "Select * from de Where debh='1-2'", "deid", "000002" },
        { "Select * from qdk Where qd_no='010101002'", "QD_NA", "挖一般土方" },
        { "Select * from de Where DEID='000003'", "demc", "人工挖土方 四类土" },
        { "Select * from qdk Where QD_ID=2", "QD_NO", "010101002" },
        { "Select * from ZYLB where QDLB='2013' Order by ZY_NO", "ZY_NA", "房屋建筑与装饰工程;通用安装工程" },
        { "Select * from Chapter  Where  QDLB='2013' and ZY_NO='01' Order by CH_NO", "CH_NO", "0101;0105" },
        { "select * from Sector where Qdlb='2013' and CH_NO='0101' order by SE_NO", "SE_NA",
            "土方工程;石方工程" },
        { "Select * from Sector  Where CH_NO='0105' Order by SE_NO", "SE_NO", "010501" },
        { "Select QD_NO,QD_NA from QDK  Where QDLB='2013' and (SE_NO Like '010102') Order by QD_NO", "QD_NO",
            "010102001" },
        { "Select * from QDK  Where QDLB='2013' and (QD_NO Like '0101010*' or QD_NO Like '闽0101010*' or "
          "SE_NO='0101010') Order by QD_ID",
            "QD_NO", "010101001;010101002;010101003;闽010101004" },
        { "Select * from QDK \n Where QD_NA Like '*土方*' and QD_NA Like '*挖*'\n Order by QD_ID", "QD_NO",
            "010101002;010101003;闽010101004" },
        { "Select Top 2 * from de where deid>='000002' order by deid", "debh", "1-2;1-3" },
        { "Select Top 3 * from de where deid>='000004'", "debh", "2-1;2-2" },
        { "Select * from DE \n Where demc Like '*土方*'\n Order by deid", "debh", "1-1;1-2;1-3" },
        { "Select * from de ", "deid", "000001;000002;000003;000004;000005" },
        { "Select * from gjcs Where gjid=2 Order by sort", "csmc", "A;AB;ABC" },
        { "Select * from gjgs Where gjid=2", "gsmc", "体积;面积" },
        { "Select * from gjgs Where id=2", "gs", "A*AB" },
        { "Select * from gj order by id", "gjmc", "基础;独立基础;梁" },
        { "Select * from gj Where id=3", "gjmc", "梁" },
        { "Select * from Report Where id=2", "file", "报表文件\\工程量汇总表.rmf" },
        { "Select * from DataSetType Where id=3", "mc", "工程量计算式" },
        { "Select * from Report Where file='报表文件\\封面.rmf'", "MC", "封面" },
        { "Select * from DeleteFile Where DeleteDate<#2024-01-01#", "GC_NA", "旧楼" },
        { "Select * from DeleteFile Where DeleteDate<#2024/6/2#", "GC_NA", "旧楼;新楼" },
        { "Select * from Manage", "GC_NO", "0001;0002;0003" },
        { "Select * from Manage Where GC_ID=2", "GC_NA", "Office" },
        { "Select * from Manage Where FilePath='车库0003.QV'", "GC_NO", "0003" },
        { "Select * from DeleteFile", "FileName", "旧楼00010001.zqv;新楼00020002.zqv" },
        { "Select * from QDK  Where QD_NO Like '0105*' or QD_NO Like '闽0105*' Order by QD_ID", "QD_NO",
            "010501001;010501002" },
        { "Select * from Manage Where GC_NA='office'", "GC_NO", "0002" },
        { "Select * from QDK Where QD_NA Like '*c30*'", "QD_NO", "010501001" },
        { "Select * from QDK Where QD_SX Like '*'", "QD_NO",
            "010101001;010101002;010101003;010102001;闽010101004;010501001;010101001" },
        { "Select * from Manage Where GC_NA=\"综合楼\"", "GC_NO", "0001" },
        { "Select * from Manage Where xGroup & GC_NO = '0002'", "GC_NA", "Office" },
        { "Select * from Manage where xGroup='住宅' Order by HJ Desc,GC_ID Desc", "GC_NO", "0003;0001" },
        { "Select * from Manage Order by LastUseDate", "GC_NO", "0001;0002;0003" },
        { "Select * from Manage Order by GC_NA", "GC_NO", "0002;0001;0003" },
        { "Select * from de  Where desx='rgwtf' Order by debh", "debh", "1-1;1-2;1-3" },
        { "Select * from de  Where debh Like '*1-*' Order by debh", "debh", "1-1;1-2;1-3" },
        { "Select * from QDK  Where QD_NA='挖一般土方' Order by QD_NO", "QD_NO", "010101002" },
        { "Select * from QDK  Where QD_SX='PZCD' Order by QD_NO", "QDLB", "2013;2008" },
    };
    // The try sits inside the loop, so one statement that throws is reported and the remaining
    // cases still run.
    for (const SelectCase &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            EXPECT_EQ(rows(QString::fromUtf8(c.sql), QString::fromUtf8(c.fields).split(QLatin1Char(','))),
                std::string(c.expected));
        } catch (const Error &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// changed is the count execute must return. check is a select whose field must then read as
// expected.
struct ExecCase
{
    const char *sql;
    int changed;
    const char *check;
    const char *field;
    const char *expected;
};

// All cases run in order on one database, so later cases depend on earlier ones. The QDK rows
// inserted as 011001001 are renamed to 011001002 and then edited, and the count checks assume the
// deletes before them. Some cases also show text equality ignoring case. Deleting
// FilePath='车库0003.qv' removes the row stored with ".QV", and QD_SX='bwc' finds "BWC".
TEST_F(SqlForms, ChangingFormsWriteTheRows)
{
    const ExecCase cases[] = {
        { "Update Manage Set GC_NA='新''名' Where GC_ID=1", 1, "Select * from Manage Where GC_ID=1", "GC_NA",
            "新'名" },
        { "Update Manage Set GC_NO='0009' Where GC_ID=2", 1, "Select * from Manage Where GC_ID=2", "GC_NO",
            "0009" },
        { "Update Manage Set xGroup='办公' Where GC_ID=2", 1, "Select * from Manage Where GC_ID=2", "xGroup",
            "办公" },
        { "Update Manage Set GC_LX='住宅' Where GC_ID=2", 1, "Select * from Manage Where GC_ID=2", "GC_LX",
            "住宅" },
        { "Update Manage Set GC_Memo='备注' Where GC_ID=2", 1, "Select * from Manage Where GC_ID=2",
            "GC_Memo", "备注" },
        { "Update gjcs Set cs_value=2.5 Where ID=1", 1, "Select * from gjcs Where ID=1", "cs_value", "2.5" },
        { "Update gjcs Set Explain='长度' Where ID=1", 1, "Select * from gjcs Where ID=1", "Explain",
            "长度" },
        { "Update gjcs Set csmc='L' Where ID=1", 1, "Select * from gjcs Where ID=1", "csmc", "L" },
        { "Update gjgs Set gsmc='体' Where ID=1", 1, "Select * from gjgs Where ID=1", "gsmc", "体" },
        { "Update gjgs Set gs='L*2' Where ID=1", 1, "Select * from gjgs Where ID=1", "gs", "L*2" },
        { "Update Report Set XH='9' Where id=1", 1, "Select * from Report Where id=1", "XH", "9" },
        { "Update Report Set Sel=-1 Where id=2", 1, "Select * from Report Where id=2", "Sel", "-1" },
        { "Update Report Set Sel=True Where id=1", 1, "Select * from Report Where id=1", "Sel", "-1" },
        { "Update Report Set Sort=5 Where id=1", 1, "Select * from Report Where id=1", "Sort", "5" },
        { "Update Report Set MC='封面2' Where id=1", 1, "Select * from Report Where id=1", "MC", "封面2" },
        { "Update de Set debh='1-9' Where deid='000001'", 1, "Select * from de Where deid='000001'", "debh",
            "1-9" },
        { "Update de Set demc='挖土' Where deid='000001'", 1, "Select * from de Where deid='000001'", "demc",
            "挖土" },
        { "Update de Set dedw='m2' Where deid='000001'", 1, "Select * from de Where deid='000001'", "dedw",
            "m2" },
        { "Insert into QDK(QD_NO) Values('011001001')", 1,
            "Select count(*) as cnt from QDK WHere QD_NO='011001001'", "cnt", "1" },
        { "Update QDK Set QD_NO='011001002' Where QD_NO='011001001'", 1,
            "Select * from QDK Where QD_NO='011001002'", "QD_NO", "011001002" },
        { "Update QDK Set QD_NA='保温' Where QD_NO='011001002'", 1,
            "Select * from QDK Where QD_NO='011001002'", "QD_NA", "保温" },
        { "Update QDK Set QD_DW='m2' Where QD_NO='011001002'", 1, "Select * from QDK Where QD_NO='011001002'",
            "QD_DW", "m2" },
        { "Update QDK Set JSGZ='按面积' Where QD_NO='011001002'", 1,
            "Select * from QDK Where QD_NO='011001002'", "JSGZ", "按面积" },
        { "Update QDK Set QD_NA='保温层',QD_SX='BWC' Where QD_NO='011001002'", 1,
            "Select * from QDK  Where QD_SX='bwc' Order by QD_NO", "QD_NA", "保温层" },
        { "Delete from XMTZ Where QD_NO='010101001'", 1, "Select count(*) as cnt from XMTZ", "cnt", "1" },
        { "Delete from QDZY Where QD_NO='010101001'", 1, "Select count(*) as cnt from QDZY", "cnt", "1" },
        { "Delete from QDK Where QD_NO='010101001'", 2,
            "Select count(*) as cnt from QDK Where QD_NO='010101001'", "cnt", "0" },
        { "Delete from HL Where deid='000001'", 1, "Select count(*) as cnt from HL", "cnt", "1" },
        { "Delete from DE Where deid='000001'", 1, "Select count(*) as cnt from de", "cnt", "4" },
        { "Delete from gjcs Where id=3", 1, "Select count(*) as cnt from gjcs", "cnt", "2" },
        { "Delete from gjgs Where id=2", 1, "Select count(*) as cnt from gjgs", "cnt", "1" },
        { "Delete from Manage Where FilePath='车库0003.qv'", 1, "Select count(*) as cnt from Manage", "cnt",
            "2" },
        { "Delete from DeleteFile Where DeleteDate<#2024-01-01#", 1, "Select * from DeleteFile", "GC_NA",
            "新楼" },
    };
    for (const ExecCase &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            // execute returns the number of rows changed. The QDK delete expects 2 because two
            // rows share that code.
            EXPECT_EQ(db.execute(QString::fromUtf8(c.sql)), c.changed);
            EXPECT_EQ(
                rows(QString::fromUtf8(c.check), { QString::fromUtf8(c.field) }), std::string(c.expected));
        } catch (const Error &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A table in another file, named through an In clause, can be read and also edited through a Query
// with edit and post.
TEST_F(SqlForms, AnotherFilesTableIsReadAndUpdatedThroughInClause)
{
    const QString source = QStringLiteral("GCGK in '%1'").arg(systemPath);
    EXPECT_EQ(rows(QStringLiteral("Select * from ") + source, { QStringLiteral("blmc") }),
        std::string("GCMC;DATE;BZDW"));

    Query q(db);
    q.setSql(QStringLiteral("Select * from ") + source + QStringLiteral(" Where blmc='GCMC'"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    q.edit();
    q.fieldByName(QStringLiteral("nr")).setAsString(QStringLiteral("综合楼"));
    q.post();
    q.close();

    // A separate connection on system.mdb confirms the post reached that file. Its "NR" and 'gcmc'
    // lookups also show that field names and text comparisons ignore case.
    Database system;
    system.setDatabaseName(systemPath);
    Query check(system);
    check.setSql(QStringLiteral("Select * from GCGK Where blmc='gcmc'"));
    check.open();
    EXPECT_EQ(check.fieldByName(QStringLiteral("NR")).asString(), QStringLiteral("综合楼"));

    // The stored form of the path (backslashes, other letter case) finds the same file.
    const QString stored = QString(systemPath)
                               .replace(QLatin1Char('/'), QLatin1Char('\\'))
                               .replace(QStringLiteral("system.mdb"), QStringLiteral("System.mdb"));
    // The changed spelling must resolve to the same file. The expected "日期输入" comes from
    // system.mdb's own row.
    EXPECT_EQ(rows(QStringLiteral("Select * from GCGK in '%1' Where blmc='DATE'").arg(stored),
                  { QStringLiteral("bllx") }),
        std::string("日期输入"));
}

// The quote in the directory name must survive being placed inside the quoted In clause built by
// externalTable.
TEST_F(SqlForms, InClauseTakesAPathWithAQuote)
{
    QDir(dir.path()).mkdir(QStringLiteral("o'neil"));
    const QString quoted = dir.filePath(QStringLiteral("o'neil/system.mdb"));
    ASSERT_TRUE(QFile::copy(systemPath, quoted));
    EXPECT_EQ(rows(QStringLiteral("Select * from ") + externalTable(QStringLiteral("GCGK"), quoted)
                      + QStringLiteral(" Where blmc='BZDW'"),
                  { QStringLiteral("mc") }),
        std::string("施工单位"));
}

// The report flow puts a fresh copy of a template where the old file was; a statement that names
// the file afterwards must read the copy, not the old file the engine still holds open.
TEST_F(SqlForms, InClauseReadsAFileReplacedOnDisk)
{
    const QString sql = QStringLiteral("Select * from GCGK in '%1' Where blmc='GCMC'").arg(systemPath);
    // The fixture's GCMC row starts with an empty nr, so every later content can only come from a
    // replacement file.
    EXPECT_EQ(rows(sql, { QStringLiteral("nr") }), std::string(""));
    // Builds a new database from the same script with a known nr. other is a local, so it goes out
    // of scope when the lambda returns.
    const auto freshCopy = [&](const QString &name, const char *content) {
        const QString fresh = dir.filePath(name);
        test::makeDatabase(fresh, QStringLiteral("system.sql"));
        Database other;
        other.setDatabaseName(fresh);
        other.open();
        other.execute(QStringLiteral("Update GCGK Set nr=%1 Where blmc='GCMC'")
                          .arg(quotedSql(QString::fromUtf8(content))));
        return fresh;
    };
    const struct
    {
        const char *how;
        const char *content;
    } ways[] = { { "removed, then copied", "第一份" }, { "renamed over", "第二份" },
        { "removed, then copied again", "第三份" }, { "overwritten in place", "第四份" } };
    // The file is swapped four ways: removed then copied (twice), renamed over, and overwritten
    // byte for byte. After each swap the same In-clause statement must read the new content.
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        const QString fresh = freshCopy(QStringLiteral("fresh.mdb"), w.content);
        if (QByteArray(w.how).startsWith("overwritten")) {
            ASSERT_TRUE(test::writeAll(systemPath, test::readAll(fresh)));
            ASSERT_TRUE(QFile::remove(fresh));
        } else if (QByteArray(w.how).startsWith("removed")) {
            ASSERT_TRUE(QFile::remove(systemPath));
            ASSERT_TRUE(QFile::copy(fresh, systemPath));
            ASSERT_TRUE(QFile::remove(fresh));
        } else {
            // std::rename puts the fresh file at the old path in one step and leaves no copy at
            // fresh.mdb.
            ASSERT_EQ(
                std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(systemPath).constData()),
                0);
        }
        EXPECT_EQ(rows(sql, { QStringLiteral("nr") }), std::string(w.content));
    }

    // Writes through the clause go to the file now in place; writes from elsewhere are seen too.
    Query q(db);
    q.setSql(sql);
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("nr")).setAsString(QStringLiteral("改"));
    q.post();
    q.close();
    EXPECT_EQ(rows(sql, { QStringLiteral("nr") }), std::string("改"));
    Database check;
    check.setDatabaseName(systemPath);
    check.open();
    // A write from a separate connection must be seen by db's next read through the clause.
    EXPECT_EQ(check.execute(QStringLiteral("Update GCGK Set nr='外' Where blmc='GCMC'")), 1);
    EXPECT_EQ(rows(sql, { QStringLiteral("nr") }), std::string("外"));
}

// A sort index outside the list leaves the direction without its order clause; the engine refuses it.
TEST_F(SqlForms, AnOrderDirectionWithoutItsClauseIsRefused)
{
    // Each statement has Asc or Desc with no Order by before it. Opening it must throw Error.
    for (const char *sql : { "Select * from Manage Asc,GC_ID Asc",
             "Select * from Manage where xGroup='住宅' Desc,GC_ID Desc" }) {
        SCOPED_TRACE(sql);
        Query q(db);
        q.setSql(QString::fromUtf8(sql));
        EXPECT_THROW(q.open(), Error);
    }
}

TEST_F(SqlForms, InClauseNeverCreatesAMissingFile)
{
    const QString missing = dir.filePath(QStringLiteral("nothing.mdb"));
    Query q(db);
    q.setSql(QStringLiteral("Select * from GCGK in '%1'").arg(missing));
    // Opening must fail, and the check after it shows that attaching a path that does not exist
    // leaves no new file behind.
    EXPECT_THROW(q.open(), Error);
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
