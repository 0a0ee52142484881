/*
 * Tests the report engine and its designer: loading templates, preparing a report behind a
 * cancellable progress bar, the designer's size on screen, editing, previewing and saving a
 * template, and the save question on closing. Each test copies the shipped template into a
 * temporary folder and serves every data-set name from the same in-memory rows. The dialog service
 * is scripted, so questions are recorded and answered from a queue instead of waiting for a user.
 * TearDown clears the static progress hook, so a hook that captured one test's locals cannot run
 * in the next test.
 */
#include "report/ui/ReportEngine.h"

#include "../core/ReportFixtures.h"
#include "TestSupport.h"
#include "platform/ui/DialogService.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

struct EngineTest : ::testing::Test
{
    // The column order that addRows follows: each added row gives eight values in this order.
    RowsDataSource rows { { QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
        QStringLiteral("类型"), QStringLiteral("序号"), QStringLiteral("单位"), QStringLiteral("备注"),
        QStringLiteral("部位") } };
    QTemporaryDir dir;
    QString path;
    ReportEngine engine;

    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("计算式.rmf"));
        ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("../../data/report/工程量计算式.rmf")), path));
        // Every data-set name the template asks for resolves to these same rows.
        engine.setDataSets([this](const QString &) { return &rows; });
        ui::DialogService::instance().setScripted(true);
        // Clearing the record of shown dialogs makes each test's count of dialogs start at zero.
        ui::DialogService::instance().clearShown();
    }
    void TearDown() override
    {
        // The hook is static on ReportEngine and outlives the fixture, so it must be reset here.
        ReportEngine::setProgressHook({});
        ui::DialogService::instance().setScripted(false);
    }
    void addRows(int n)
    {
        // Every row has type 3, the value the bill band's condition "类型=3" matches. For i = 0..n-1
        // the code is B<i>, the quantity is i and the serial is i+1.
        for (int i = 0; i < n; ++i)
            rows.add({ QStringLiteral("B%1").arg(i), QStringLiteral("项目"), 1.0 * i, 3,
                QString::number(i + 1), QStringLiteral("m3"), QString(), QString() });
    }
};

TEST_F(EngineTest, ALongPreparationShowsProgressAndCanBeCancelled)
{
    addRows(6000);
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    int steps = 0;
    ReportEngine::setProgressHook([&](QProgressDialog &dialog) {
        // The bar's maximum is the row count, so 6000 rows give a maximum of 6000.
        EXPECT_EQ(dialog.maximum(), 6000);
        // The hook is called once per progress step; cancelling on the third step must stop
        // preparation there, with no report left behind.
        if (++steps == 3)
            dialog.cancel();
    });
    const Status s = engine.prepareReport();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.kind(), ErrorKind::Cancelled);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.prepared(), nullptr);

    // With no hook the same template and rows prepare in full, and 6000 rows fill more than 100
    // pages.
    ReportEngine::setProgressHook({});
    ASSERT_TRUE(engine.prepareReport().ok());
    EXPECT_GT(engine.prepared()->pages.size(), 100u);
}

TEST_F(EngineTest, AFileThatIsNotATemplateKeepsTheOldOne)
{
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    const QString bad = dir.filePath(QStringLiteral("bad.rmf"));
    // The literal holds NUL bytes, so the length comes from sizeof minus the terminator; building
    // the array from the pointer alone would stop at the first NUL.
    static const char binary[] = "RMF\x00\x01\x02 binary report";
    writeAll(bad, QByteArray(binary, sizeof binary - 1));
    const Status s = engine.loadTemplate(bad);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().startsWith(QStringLiteral("报表文件格式不正确")));
    // The rejected load leaves the earlier template in place.
    EXPECT_EQ(engine.templatePath(), path);
}

// A laptop's screen (1366×768, the offscreen one is smaller still) holds the whole designer,
// its buttons at the bottom included.
TEST_F(EngineTest, TheDesignerOpensWithinTheScreen)
{
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    ReportDesigner designer(engine.currentTemplate(), path);
    designer.show();
    // The available geometry leaves out task bars, and the frame geometry includes the window's
    // decorations.
    const QRect screen = designer.screen()->availableGeometry();
    EXPECT_LE(designer.frameGeometry().width(), screen.width());
    EXPECT_LE(designer.frameGeometry().height(), screen.height());
}

TEST_F(EngineTest, TheDesignerEditsPreviewsAndSaves)
{
    addRows(3);
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    ReportDesigner designer(engine.currentTemplate(), path);
    // The designer's preview reads its own data sets, given here as the same rows.
    designer.setDataSets([this](const QString &) { return &rows; });
    designer.show();
    ASSERT_GT(designer.preview()->pageCount(), 0);

    // The bill band's code cell: its text typed into the form reaches the source and the preview.
    int bill = -1;
    // The loop keeps the last band whose condition is "类型=3"; every row made by addRows matches
    // it.
    for (int b = 0; b < static_cast<int>(designer.currentTemplate().bands.size()); ++b)
        if (designer.currentTemplate().bands[static_cast<size_t>(b)].condition == QStringLiteral("类型=3"))
            bill = b;
    ASSERT_GE(bill, 0);
    // Selecting cell 1 of that band loads its text, "[编号]", into the form's field.
    designer.selectNode(bill, 1);
    auto *text = designer.findChild<QLineEdit *>(QStringLiteral("edtCellText"));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text(), QStringLiteral("[编号]"));
    // Home puts the cursor first, so the typed "No." goes before the field. Each keystroke updates
    // the template and the XML source without an explicit apply.
    QTest::keyClick(text, Qt::Key_Home);
    QTest::keyClicks(text, QStringLiteral("No."));
    EXPECT_EQ(designer.currentTemplate().bands[static_cast<size_t>(bill)].cells[1].text,
        QStringLiteral("No.[编号]"));
    EXPECT_TRUE(designer.source()->toPlainText().contains(QStringLiteral(">No.[编号]</cell>")));
    designer.refreshPreview();
    bool seen = false;
    const PreparedPage &first = designer.preview()->report()->pages[0];
    for (const PageItem &i : first.items)
        seen = seen || first.text(i) == QStringLiteral("No.B1");
    EXPECT_TRUE(seen);

    auto *wrap = designer.findChild<QCheckBox *>(QStringLiteral("cbWrap"));
    ASSERT_NE(wrap, nullptr);
    // The wrap box starts checked, so one click clears the cell's wrap flag.
    wrap->click();
    EXPECT_FALSE(designer.currentTemplate().bands[static_cast<size_t>(bill)].cells[1].wrap);

    const size_t cells = designer.currentTemplate().bands[static_cast<size_t>(bill)].cells.size();
    designer.addCell();
    EXPECT_EQ(designer.currentTemplate().bands[static_cast<size_t>(bill)].cells.size(), cells + 1);
    // Removing the selection takes the cell count back to what it was before addCell.
    designer.removeSelected();
    EXPECT_EQ(designer.currentTemplate().bands[static_cast<size_t>(bill)].cells.size(), cells);

    // A source that is no template: a message, nothing changes.
    const QString before = designer.source()->toPlainText();
    // Truncated XML cannot be applied: applySource fails, shows one message and leaves the
    // template as it was. Putting the old text back applies again.
    designer.source()->setPlainText(QStringLiteral("<report><band kind="));
    EXPECT_FALSE(designer.applySource());
    EXPECT_EQ(ui::DialogService::instance().shown().size(), 1);
    designer.source()->setPlainText(before);
    EXPECT_TRUE(designer.applySource());

    ASSERT_TRUE(designer.save());
    // Reloading through the engine shows that the edit reached the file, at the same band index.
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    EXPECT_EQ(
        engine.currentTemplate().bands[static_cast<size_t>(bill)].cells[1].text, QStringLiteral("No.[编号]"));
}

// 关闭 after an edit asks to save it: Yes saves and closes, No closes and keeps the file, Cancel
// leaves the designer open with the edit; without an edit nothing is asked.
TEST_F(EngineTest, ClosingTheDesignerAsksToSaveItsEdits)
{
    addRows(2);
    ASSERT_TRUE(engine.loadTemplate(path).ok());
    // The shipped bytes are rewritten before each case and show afterwards whether a save wrote
    // anything.
    const QByteArray shipped = readAll(path);
    using Answer = ui::DialogService::Answer;
    // A case gives whether to edit, the answers to queue, how many questions to expect, whether
    // the designer stays visible and whether it saved.
    const struct
    {
        const char *name;
        bool edit;
        std::vector<Answer> answers;
        int asked;
        bool open;
        bool saved;
    } cases[] = {
        { "no edit", false, {}, 0, false, false },
        { "yes", true, { Answer::Yes }, 1, false, true },
        { "no", true, { Answer::No }, 1, false, false },
        { "cancel, then no", true, { Answer::Cancel, Answer::No }, 2, false, false },
    };
    for (const auto &c : cases) {
        writeAll(path, shipped);
        ui::DialogService::instance().clearShown();
        ReportDesigner designer(engine.currentTemplate(), path);
        designer.show();
        designer.activateWindow();
        // Mouse and key events reach the widgets only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        if (c.edit) {
            designer.selectNode(0, 0);
            auto *text = designer.findChild<QLineEdit *>(QStringLiteral("edtCellText"));
            ASSERT_NE(text, nullptr);
            // The click focuses the field, and End makes " v2" append to the text of band 0's cell
            // 0.
            QTest::mouseClick(text, Qt::LeftButton);
            QTest::keyClick(text, Qt::Key_End);
            QTest::keyClicks(text, QStringLiteral(" v2"));
        }
        auto *bar = designer.findChild<QToolBar *>(QStringLiteral("tbDesigner"));
        auto *close = designer.findChild<QAction *>(QStringLiteral("acClose"));
        ASSERT_TRUE(bar && close);
        QWidget *button = bar->widgetForAction(close);
        ASSERT_NE(button, nullptr);
        // The answers are queued before the click; each question takes the next one.
        for (const Answer a : c.answers)
            ui::DialogService::instance().enqueue(a);
        QTest::mouseClick(button, Qt::LeftButton);
        // Two answers means the first was Cancel: the designer stays open, and a second click is
        // answered with the queued No.
        if (c.answers.size() > 1) {
            EXPECT_TRUE(designer.isVisible()) << c.name << ": cancel keeps the designer open";
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(ui::DialogService::instance().shown().size(), static_cast<qsizetype>(c.asked)) << c.name;
        EXPECT_EQ(designer.isVisible(), c.open) << c.name;
        EXPECT_EQ(designer.saved(), c.saved) << c.name;
        // The file differs from the shipped bytes only when the designer saved.
        EXPECT_EQ(readAll(path) != shipped, c.saved) << c.name;
    }
}

} // namespace
