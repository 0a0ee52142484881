// What the print page puts out, read back by tools that are not ours: the PDF's text layer by
// poppler's pdftotext, against the rows of the report tables; and where workbooks go.
#include "GuiTestSupport.h"
#include "PrintPageFixture.h"
#include "report/ui/ReportPreview.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/reports/ReportRunner.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::test;

namespace {

class ReportOutputTest : public PrintPageFixture
{
protected:
    void SetUp() override
    {
        PrintPageFixture::SetUp();
        // A division of the same name in both unit projects, each with a bill of the same name.
        TFBItem *earth = unit2->GetFBList()->Add();
        earth->SetMC(QStringLiteral("土方"));
        bill(earth, QStringLiteral("010101001002"), QStringLiteral("平整场地"), QStringLiteral("m2"),
            QStringLiteral("7"));
        dx->CalculateAll();
    }

    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The texts the report shows for each row of its table, in the table's order: headings
    // where the unit project or the division changes, then the row's printed columns.
    static QStringList expectedTexts(jet::Query &q, bool total)
    {
        QStringList out;
        QString unit, division;
        const auto text
            = [&q](const char *name) { return q.fieldByName(QString::fromUtf8(name)).asString(); };
        for (q.first(); !q.eof(); q.next()) {
            if (total) {
                if (text("单位工程id") != unit && !text("单位工程名称").isEmpty())
                    out << text("单位工程名称");
                if (text("单位工程id") != unit || text("分部id") != division)
                    out << text("分部名称");
                unit = text("单位工程id");
                division = text("分部id");
                out << text("清单id");
            } else {
                out << text("序号");
                if (q.fieldByName(QStringLiteral("类型")).asInteger() == 5)
                    out << text("部位");
            }
            out << text("编号") << text("名称") << text("单位");
            if (!q.fieldByName(QStringLiteral("数量")).isNull())
                out << QString::number(q.fieldByName(QStringLiteral("数量")).asFloat(), 'f', 3);
        }
        out.removeAll(QString());
        return out;
    }
};

// Every shipped report of a project with two unit projects, printed to PDF and read back by
// pdftotext, shows the texts and figures of its report table in the table's order.
TEST_F(ReportOutputTest, EachShippedReportsPdfReadsBackAsItsTable)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is not installed: run scripts/deps.sh";
    page->refreshPage();
    const struct
    {
        const char *report;
        jet::Query *table;
        bool total;
        QStringList fixed; // texts of the page itself
    } cases[] = {
        { "封面", nullptr, false, { "某某学校教学楼", "工 程 量 计 算 书", "施工单位：", "某建设集团" } },
        { "工程量汇总表", &DM->qryReportTotal, true,
            { "工程量汇总表", "工程名称：某某学校教学楼", "第 1 页" } },
        { "工程量计算式", &DM->qryReportNoJSS, false, { "工程量计算书", "工程名称：某某学校教学楼" } },
        { "工程量计算式(含计算式)", &DM->qryReportJSS, false, { "工程量计算书", "项目名称" } },
    };
    for (const auto &c : cases) {
        const int before = report::ReportEngine::printedCount();
        page->runner()->RunReport(ReportRunner::Print, reportId(QString::fromUtf8(c.report)));
        ASSERT_EQ(report::ReportEngine::printedCount(), before + 1) << c.report;
        const QString text = pdfText(appPath(QStringLiteral("printed-%1.pdf").arg(before + 1)));
        ASSERT_FALSE(text.isEmpty()) << c.report;
        // Where blanks fall is the reader's guess from the glyphs' places: they are not compared.
        const auto solid = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        for (const QString &f : c.fixed)
            EXPECT_TRUE(solid(text).contains(solid(f))) << c.report << ": " << f.toStdString() << " not in\n"
                                                        << text.toStdString();
        if (!c.table)
            continue;
        const QStringList expected = expectedTexts(*c.table, c.total);
        ASSERT_GT(expected.size(), 10) << c.report;
        qsizetype at = 0;
        for (const QString &e : expected) {
            const qsizetype found = text.indexOf(e, at);
            EXPECT_GE(found, 0) << c.report << ": " << e.toStdString() << " not found in order after\n"
                                << text.mid(at).toStdString();
            if (found < 0)
                break;
            at = found + e.size();
        }
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
}

// The project's summary heads each unit project's rows: two divisions of one name in two unit
// projects stand under their own unit project, each numbered from 1. Below the project there
// is no unit project heading.
TEST_F(ReportOutputTest, TheProjectsSummaryGroupsByUnitProjectFirst)
{
    const auto bodyTexts = [this] {
        QStringList out;
        for (const report::PreparedPage &p : page->RMPreview->report()->pages)
            for (const report::PageItem &i : p.items)
                out << p.text(i).toString();
        return out.mid(out.indexOf(QStringLiteral("工程量")) + 1);
    };
    SysConfig->SetCurrentReport(QStringLiteral("工程量汇总表"));
    page->refreshPage();
    ASSERT_NE(page->RMPreview->report(), nullptr);
    QStringList body = bodyTexts();
    body.removeAll(QString());
    EXPECT_EQ(body.mid(0, 13),
        (QStringList { "土建", "土方", "1", "010101001001", "平整场地", "m2", "96.000", "2", "010101002001",
            "挖一般土方", "m3", "144.000", "安装" }))
        << body.join(' ').toStdString();
    EXPECT_EQ(body.mid(13, 13),
        (QStringList { "电气", "1", "030404017001", "配电箱", "台", "2.000", "土方", "1", "010101001002",
            "平整场地", "m2", "7.000", "第 1 页  共 1 页" }))
        << body.join(' ').toStdString();

    page->runner()->setSelection(1, unit2, nullptr);
    page->refreshPage();
    body = bodyTexts();
    body.removeAll(QString());
    EXPECT_EQ(body.mid(0, 6), (QStringList { "电气", "1", "030404017001", "配电箱", "台", "2.000" }))
        << body.join(' ').toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("安装")));
}

// A workbook's name says which part of the project it shows, so a unit project's or a division's
// export never replaces the project's; every export says where the file went.
TEST_F(ReportOutputTest, WorkbookNamesCarryTheLevelAndTheFolderIsNamed)
{
    const struct
    {
        int level;
        TDWGCItem *unit;
        TFBItem *division;
        bool batch;
        const char *file;
    } cases[] = {
        { 0, nullptr, nullptr, true, "工程量汇总表.xlsx" },
        { 1, unit1, nullptr, true, "工程量汇总表(土建).xlsx" },
        { 2, unit2, division2, true, "工程量汇总表(安装-电气).xlsx" },
        { 1, unit2, nullptr, false, "工程量汇总表(安装).xlsx" },
    };
    const QString folder = appPath(QStringLiteral("Excel/教学楼"));
    QStringList written;
    for (const auto &c : cases) {
        SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), c.batch);
        page->runner()->setSelection(c.level, c.unit, c.division);
        page->refreshPage();
        const QString target = folder + QLatin1Char('/') + QString::fromUtf8(c.file);
        if (!c.batch)
            ui::DialogService::instance().enqueuePath(target);
        ui::DialogService::instance().clearShown();
        page->runner()->RunReport(ReportRunner::ExportExcel, reportId(QStringLiteral("工程量汇总表")));
        EXPECT_TRUE(QFile::exists(target)) << c.file;
        EXPECT_EQ(shown().value(shown().size() - 1), QStringLiteral("文件已经导出,存放于") + folder)
            << c.file;
        written << target;
    }
    for (const QString &f : written)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
}

// 保存PDF offers the shown report's name beside the project, 导出Excel its workbook in the
// project's Excel folder; a name typed without its extension gets it, and the user is told
// where the file went.
TEST_F(ReportOutputTest, SavedFilesAreNamedAfterTheReportAndSayWhereTheyWent)
{
    const QString projectFolder = appPath(QStringLiteral("工程文件"));
    ASSERT_TRUE(QDir().mkpath(projectFolder));
    ui::DialogService &dialogs = ui::DialogService::instance();
    dialogs.setStartFolder([&] { return projectFolder; });
    SysConfig->SetCurrentReport(QStringLiteral("工程量汇总表"));
    page->runner()->setSelection(1, unit1, nullptr);
    page->refreshPage();
    ASSERT_TRUE(showActive(*page));

    dialogs.clearShown();
    dialogs.enqueuePath(QStringLiteral("汇总"));
    auto *savePdf = page->RMPreview->findChild<QAction *>(QStringLiteral("acSavePdf"));
    ASSERT_NE(savePdf, nullptr);
    QTest::mouseClick(page->RMPreview->toolBar()->widgetForAction(savePdf), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].initial, QStringLiteral("工程量汇总表(土建).pdf"));
    EXPECT_EQ(dialogs.shown()[0].start, projectFolder + QStringLiteral("/工程量汇总表(土建).pdf"));
    const QString pdf = projectFolder + QStringLiteral("/汇总.pdf");
    EXPECT_EQ(shown().value(1), QStringLiteral("文件已经保存为“%1”。").arg(pdf));
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));

    dialogs.clearShown();
    const QString other = appPath(QStringLiteral("其他"));
    ASSERT_TRUE(QDir().mkpath(other));
    dialogs.enqueuePath(other + QStringLiteral("/测试"));
    QTest::mouseClick(page->sbExportExcel, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].initial, appPath(QStringLiteral("Excel/教学楼/工程量汇总表(土建).xlsx")));
    EXPECT_EQ(shown().value(1), QStringLiteral("文件已经导出,存放于") + other);
    EXPECT_TRUE(readAll(other + QStringLiteral("/测试.xlsx")).startsWith("PK"));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/测试")));
    dialogs.setStartFolder(nullptr);
}

} // namespace
