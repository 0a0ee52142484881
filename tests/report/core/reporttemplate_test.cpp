/*
 * Checks the XML form of report templates and how it fails. A template built in memory is written
 * with writeTemplate, read back with readTemplate and written again, and the two writings must
 * match. Damaged bytes must fail with a Chinese message, and loadTemplateFile must add the file's
 * path, the line and the reason. Out-of-range sizes are clamped as they are read. saveTemplateFile
 * and loadTemplateFile report a missing file as NotFound, and saving into a folder that does not
 * exist fails.
 */
#include "report/core/ReportTemplate.h"

#include "ReportFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QTemporaryDir>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

TEST(ReportTemplate, WrittenTemplatesReadBackTheSame)
{
    ReportTemplate tpl;
    tpl.dataSet = QStringLiteral("工程量汇总表");
    tpl.page.landscape = true;
    tpl.page.marginLeft = 20;
    ReportCell c = cell(5, 40, QStringLiteral("<[名称]> & \"合计\"\n第二行"));
    c.bold = true;
    c.hAlign = HAlign::Right;
    c.vAlign = VAlign::Top;
    c.wrap = true;
    // Only the top frame is turned off, so the check after reading shows this one side is stored
    // on its own while the other three stay on.
    c.frameTop = false;
    c.format = QStringLiteral("0.00");
    c.blankZero = true;
    c.fontSize = 9;
    tpl.bands.push_back(
        band(BandKind::GroupFooter, 7.5, { c }, QStringLiteral("类型=3"), QStringLiteral("分部id")));
    tpl.bands.back().keepWithNext = true;
    const Expected<ReportTemplate> back = readTemplate(writeTemplate(tpl));
    ASSERT_TRUE(back.ok());
    // Comparing the two writings covers every field at once, including the ones not asserted one
    // by one below.
    EXPECT_EQ(writeTemplate(*back), writeTemplate(tpl));
    const ReportCell &b = back->bands.at(0).cells.at(0);
    EXPECT_EQ(b.text, c.text);
    EXPECT_TRUE(b.frameLeft && !b.frameTop && b.frameRight && b.frameBottom);
    EXPECT_EQ(back->bands[0].groupKey, QStringLiteral("分部id"));
    EXPECT_TRUE(back->bands[0].keepWithNext);
    // With landscape set, the page's width reads back as 297, so the flag survives the round trip
    // and width() takes it into account.
    EXPECT_DOUBLE_EQ(back->page.width(), 297);
}

TEST(ReportTemplate, DamagedInputGivesAMessage)
{
    const struct
    {
        const char *name;
        // The bytes are a QByteArray so that the binary case can carry its zero byte, with an
        // explicit length of 6.
        QByteArray bytes;
        const char *message;
    } cases[] = {
        { "empty", "", "报表文件格式不正确" },
        { "binary", QByteArray("\x00\x01\xff\xfeRM", 6), "报表文件格式不正确" },
        { "other xml", "<html><body/></html>", "不是报表模板" },
        { "unknown band", "<report><band kind='x'/></report>", "未知的区域类型" },
        { "cut short", "<report><band kind='detail'><cell>", "报表文件格式不正确" },
        { "cut short at the start", "<rep", "报表文件格式不正确" },
        { "unclosed tags", "<report><band kind='title'></report>", "报表文件格式不正确" },
    };
    for (const auto &c : cases) {
        const Expected<ReportTemplate> r = readTemplate(c.bytes);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << c.name;
        // The user's message is Chinese; the XML parser's English may follow only as the detail.
        // The names quoted from the file are the user's own text.
        const QString first = r.message()
                                  .section(QLatin1Char('\n'), 0, 0)
                                  .remove(QRegularExpression(QStringLiteral("“[^”]*”")))
                                  .remove(QStringLiteral("XML"));
        // Only format errors get the letter check. Quoted names and the word XML have already been
        // removed from their first line, so any Latin letter left there would be parser English in
        // the user's part of the message.
        if (first.startsWith(QStringLiteral("报表文件格式不正确"))) {
            EXPECT_FALSE(first.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << c.name << ": " << r.message().toStdString();
        }
    }
}

TEST(ReportTemplate, ADamagedFileIsNamedWithWhereAndWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程量汇总表.rmf"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason; // in Chinese, the reader's own English after it
    } cases[] = {
        { "cut short", "<report>\n<band kind='detail'>\n<cell>", "第 3 行：文件在结束之前中断了" },
        { "not well formed", "<report>\n<band kind='detail'></cell>", "第 2 行：这里的写法不符合 XML 格式" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same path, so the file name the message has to quote is the
        // same each time.
        ASSERT_TRUE(writeAll(path, c.bytes));
        const Expected<ReportTemplate> r = loadTemplateFile(path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.kind(), ErrorKind::Damaged);
        EXPECT_TRUE(r.message().startsWith(QStringLiteral("报表文件格式不正确")))
            << r.message().toStdString();
        EXPECT_TRUE(r.message().contains(path)) << r.message().toStdString();
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.reason))) << r.message().toStdString();
    }
}

TEST(ReportTemplate, SizesOutOfRangeAreClamped)
{
    // Reading left -5 gives 0, height 1e300 gives 2000, cell x -1 gives 0 and size 0 gives 1. A
    // nan cannot be compared against a bound, so top is expected to come back as 15.
    const Expected<ReportTemplate> r
        = readTemplate("<report><page left='-5' top='nan'/><band kind='detail' height='1e300'>"
                       "<cell x='-1' width='inf' size='0'>a</cell></band></report>");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->page.marginLeft, 0);
    EXPECT_EQ(r->page.marginTop, 15);
    EXPECT_EQ(r->bands[0].height, 2000);
    EXPECT_EQ(r->bands[0].cells[0].x, 0);
    EXPECT_EQ(r->bands[0].cells[0].fontSize, 1);
}

TEST(ReportTemplate, SavingReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rmf"));
    ReportTemplate tpl;
    tpl.dataSet = QStringLiteral("x");
    ASSERT_TRUE(saveTemplateFile(path, tpl).ok());
    const Expected<ReportTemplate> back = loadTemplateFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->dataSet, QStringLiteral("x"));
    // A file that is not there is told apart from a damaged one by its kind, NotFound.
    EXPECT_EQ(loadTemplateFile(dir.filePath(QStringLiteral("none.rmf"))).kind(), ErrorKind::NotFound);
    // Saving fails when the parent folder is missing; the folder is not created.
    EXPECT_FALSE(saveTemplateFile(dir.filePath(QStringLiteral("no/such/folder.rmf")), tpl).ok());
}

} // namespace
