// The names a report shows: a long unit project name is printed whole in the page header, and
// it never makes a workbook name the file system refuses.
#include "PrintPageFixture.h"
#include "report/ui/PageRenderer.h"
#include "workspace/reports/ExportFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace jss;
using namespace jss::test;

namespace {

qsizetype bytesOf(const QString &name)
{
    return QFile::encodeName(name).size();
}

TEST(ExportFileName, FitsTheFileSystemAndKeepsThePartItShows)
{
    const QString longUnit = QString(109, QChar(0x571F)); // 土 × 109: 327 bytes
    const QString supplementary = QString(60, QChar(0x5EFA)) + QString::fromUcs4(U"\U00020BB7").repeated(40);
    const struct
    {
        const char *what;
        QString stem;
        QString part;
        QString expected; // empty: shortened, checked by the rules below
    } cases[] = {
        { "short, unchanged", QStringLiteral("工程量汇总表"), QStringLiteral("土建"),
            QStringLiteral("工程量汇总表(土建).xlsx") },
        { "no part", QStringLiteral("工程量汇总表"), QString(), QStringLiteral("工程量汇总表.xlsx") },
        { "just fits", QString(73, QLatin1Char('a')), QString(55, QChar(0x571F)),
            QString(73, QLatin1Char('a')) + QLatin1Char('(') + QString(55, QChar(0x571F))
                + QStringLiteral(").xlsx") },
        { "a 109-character unit project", QStringLiteral("工程量计算式(含计算式)"), longUnit, {} },
        { "characters beyond the basic plane", QStringLiteral("工程量汇总表"), supplementary, {} },
        { "a long template name as well", QString(100, QChar(0x8868)), longUnit, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = fitExportFileName(c.stem, c.part, QStringLiteral(".xlsx"));
        EXPECT_LE(bytesOf(name), kMaxFileNameBytes) << name.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected);
            continue;
        }
        EXPECT_TRUE(name.endsWith(QStringLiteral(").xlsx"))) << name.toStdString();
        EXPECT_TRUE(name.contains(QLatin1Char('(') + c.part.left(8))) << name.toStdString();
        EXPECT_GT(bytesOf(name), kMaxFileNameBytes - 8) << "shortened no more than needed";
        // No half of a surrogate pair is left behind.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    }
    // Two long names that begin alike do not share a workbook.
    EXPECT_NE(
        fitExportFileName(QStringLiteral("表"), longUnit + QStringLiteral("一"), QStringLiteral(".xlsx")),
        fitExportFileName(QStringLiteral("表"), longUnit + QStringLiteral("二"), QStringLiteral(".xlsx")));
}

using ReportNames = PrintPageFixture;

TEST_F(ReportNames, ALongUnitProjectNameIsPrintedWholeInThePageHeader)
{
    const QString name = QString(109, QChar(0x571F)); // 土 × 109
    unit1->SetMC(name);
    page->runner()->setSelection(1, unit1, nullptr);
    for (const char *report : { "工程量汇总表", "工程量计算式", "工程量计算式(含计算式)" }) {
        SCOPED_TRACE(report);
        SysConfig->SetCurrentReport(QString::fromUtf8(report));
        page->refreshPage();
        const auto prepared = page->runner()->engine()->prepared();
        ASSERT_TRUE(prepared && !prepared->pages.empty());
        const report::PreparedPage &first = prepared->pages.front();
        const report::PageItem *header = nullptr;
        double below = 1e9; // where the first item under the header starts
        for (const report::PageItem &item : first.items) {
            if (prepared->tpl.bands[item.band].kind == report::BandKind::PageHeader)
                header = &item;
            else if (header)
                below = std::min(below, item.topMm());
        }
        ASSERT_NE(header, nullptr);
        const QString text = first.text(*header).toString();
        EXPECT_EQ(text, QStringLiteral("工程名称：某某学校教学楼(") + name + QLatin1Char(')'));
        // Every line of it is inside its cell, and nothing below is drawn over it.
        const double needed = report::fontTextHeight(prepared->cellOf(*header), text);
        EXPECT_GE(header->heightMm() + 0.01, needed);
        EXPECT_GE(below + 0.01, header->topMm() + needed);
    }
}

// The report of a unit project with a 109-character name is exported, named after it.
TEST_F(ReportNames, AUnitProjectWithALongNameIsExported)
{
    const QString name = QString(109, QChar(0x5B89)); // 安 × 109
    unit2->SetMC(name);
    SysConfig->writeBool(QStringLiteral("功能设置"), QStringLiteral("批量输出Excel"), true);
    page->runner()->setSelection(1, unit2, nullptr);
    page->refreshPage();
    page->runner()->RunReport(ReportRunner::ExportExcel, reportId(QStringLiteral("工程量汇总表")));
    const QString written = page->runner()->lastExportFile();
    ASSERT_FALSE(written.isEmpty()) << shown().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(written));
    const QString file = QFileInfo(written).fileName();
    EXPECT_TRUE(file.startsWith(QStringLiteral("工程量汇总表(") + name.left(20))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(").xlsx"))) << file.toStdString();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().value(0).startsWith(QStringLiteral("文件已经导出")))
        << shown().join('\n').toStdString();
}

} // namespace
