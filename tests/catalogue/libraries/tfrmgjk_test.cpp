// The component-library maintenance window, driven as a maintainer would: choosing a library
// (one in a subfolder), editing names in the grids, deleting rows, importing pictures.
#include "../../workspace/components/ComponentFixture.h"
#include "GuiTestSupport.h"
#include "OtherWriter.h"
#include "ScriptedDialogs.h"

#include "catalogue/libraries/TfrmGjk.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPicture.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/dialogs/GridSettingsDriver.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// The same bytes come back on each call, so the picture stored below can be compared with a fresh
// call.
QByteArray blueSquare()
{
    return test::solidPicture(Qt::blue);
}

using test::shotPath;

// Each test gets a temporary home, pointed to by JSS_HOME, that holds two component libraries:
// first.gjk in Data and 地区构件.gjk in Data/地区. The settings remember 地区构件 by name only, so the
// window has to find it in the subfolder.
class GjkWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // JSS_HOME is set before any window is built. TearDown clears it so later tests do not see
        // the temporary folder once it is removed.
        qputenv("JSS_HOME", QFile::encodeName(home.path()));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Data/地区")));
        ASSERT_NO_FATAL_FAILURE(test::makeComponentLibrary(home.filePath(QStringLiteral("Data/first.gjk"))));
        ASSERT_NO_FATAL_FAILURE(
            test::makeComponentLibrary(home.filePath(QStringLiteral("Data/地区/地区构件.gjk"))));
        // The settings file lives inside the temporary home and is written there, not in any real
        // settings.
        config = std::make_unique<TSysConfig>(home.filePath(QStringLiteral("系统设置.ini")));
        config->SetGJKName(QStringLiteral("地区构件"));
    }
    void TearDown() override { qunsetenv("JSS_HOME"); }

    QString library() const { return home.filePath(QStringLiteral("Data/地区/地区构件.gjk")); }

    QTemporaryDir home;
    std::unique_ptr<TSysConfig> config;
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(GjkWindowTest, OpensTheRememberedLibraryWhereItWasFound)
{
    TfrmGjk window(*config);
    window.resize(1000, 640);
    window.show();
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cmbGJK"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("地区构件"));
    EXPECT_EQ(window.database().databaseName().toStdString(), library().toStdString());
    EXPECT_EQ(window.currentComponent(), 2); // the first leaf
    auto *params = window.findChild<ui::StringGrid *>(QStringLiteral("asgWHGJCS"));
    auto *formulas = window.findChild<ui::StringGrid *>(QStringLiteral("asgWHGJGS"));
    ASSERT_TRUE(params && formulas);
    // The header row plus the 4 parameters of component 2. DeletingAsksFirst counts the same 4.
    EXPECT_EQ(params->rowCount(), 5);
    EXPECT_EQ(params->cellText(1, 2), QStringLiteral("L1"));
    EXPECT_EQ(formulas->cellText(2, 1), QStringLiteral("B*H*(L+L1)"));
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("RzToolButton1")));

    // Choosing the other library switches and is remembered.
    combo->setCurrentText(QStringLiteral("first"));
    EXPECT_EQ(window.database().databaseName().toStdString(),
        home.filePath(QStringLiteral("Data/first.gjk")).toStdString());
    // The name chosen in the combo is written back to the settings right away.
    EXPECT_EQ(config->GetGJKName(), QStringLiteral("first"));
}

TEST_F(GjkWindowTest, ADamagedLibraryIsRefusedAndTheOneShownStays)
{
    // 4096 'x' bytes are not a database, so opening first.gjk must fail.
    ASSERT_TRUE(test::writeAll(home.filePath(QStringLiteral("Data/first.gjk")), QByteArray(4096, 'x')));
    TfrmGjk window(*config);
    window.resize(1000, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cmbGJK"));
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->currentText(), QStringLiteral("地区构件"));
    combo->setFocus();
    // With two libraries in the combo, one step Down or Up moves from the current one to first,
    // depending on which one comes earlier.
    QTest::keyClick(
        combo, combo->findText(QStringLiteral("first")) > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    // A single message names the library that failed, the one still in use and the file path.
    ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
    const QString message = dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(message.startsWith(QStringLiteral("构件库“first”无法打开。仍使用构件库“地区构件”。")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Data/first.gjk")));
    // The combo, the remembered name, the open database and the selected component all stay as
    // they were.
    EXPECT_EQ(combo->currentText(), QStringLiteral("地区构件"));
    EXPECT_EQ(config->GetGJKName(), QStringLiteral("地区构件"));
    EXPECT_EQ(window.database().databaseName().toStdString(), library().toStdString());
    EXPECT_EQ(window.currentComponent(), 2);
}

TEST_F(GjkWindowTest, NamesTypedInTheGridsAreStoredValuesAreNot)
{
    TfrmGjk window(*config);
    window.resize(1000, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *params = window.findChild<ui::StringGrid *>(QStringLiteral("asgWHGJCS"));
    struct Case
    {
        int col;
        const char *typed;
    };
    // Grid row 3 is parameter index 2 (row 1 is index 0). Column 2 holds its explanation and
    // column 3 its value.
    for (const Case &c : { Case { 2, "Width" }, Case { 3, "99" } }) {
        params->setFocus();
        params->setCurrentCell(c.col, 3);
        test::typeIntoFocus(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    const QList<GJParameter> stored = ComponentLibrary(window.database()).parameters(2);
    EXPECT_EQ(stored[2].explain, QStringLiteral("Width"));
    // The value stays 1.5 even though 99 was typed into column 3.
    EXPECT_DOUBLE_EQ(stored[2].value, 1.5);
}

// Another program writing the library refuses a typed name: after the message the grid shows
// the name the library holds, not the text that was never saved.
TEST_F(GjkWindowTest, ARefusedEditShowsTheStoredNameAgain)
{
    TfrmGjk window(*config);
    window.resize(1000, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A short busy timeout makes the write blocked by OtherWriter fail within 50 ms instead of
    // waiting.
    window.database().setBusyTimeout(50);
    auto *params = window.findChild<ui::StringGrid *>(QStringLiteral("asgWHGJCS"));
    const QString stored = ComponentLibrary(window.database()).parameters(2)[2].explain;
    ASSERT_EQ(params->cellText(2, 3), stored);
    {
        // The other writer holds the library only inside this block. After the block the stored
        // name is read again without contention.
        test::OtherWriter other(library());
        params->setFocus();
        params->setCurrentCell(2, 3);
        test::typeIntoFocus(QStringLiteral("Width"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The refused write and its message run from queued handling, so events are processed
        // before the dialog count is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
        EXPECT_TRUE(dialogs.service().shownTexts().constFirst().contains(QStringLiteral("正被其他程序使用")));
        // The grid may only return to the stored name after the message, so the check waits up to
        // 2 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return params->cellText(2, 3) == stored; }, 2000))
            << params->cellText(2, 3).toStdString();
    }
    EXPECT_EQ(ComponentLibrary(window.database()).parameters(2)[2].explain, stored);
}

// "表头设置" of either grid's pop-up menu edits that grid's columns; the component is shown in
// them at once, and a window opened later has the columns it had before.
TEST_F(GjkWindowTest, ColumnSettingsOfEachGridLastUntilTheWindowCloses)
{
    struct Case
    {
        const char *grid;
        test::GridSettingsAnswer answer;
        QStringList offered;
        QStringList shown;
        int col; // a data cell filled again in the new columns
        const char *text;
    };
    const Case cases[] = {
        { "asgWHGJCS", { 2, QStringLiteral("Note") }, { "序号", "参数", "说明", "数值" },
            { "参数", "Note", "数值" }, 2, "长度" },
        { "asgWHGJGS", { 2, QString() }, { "序号", "名称", "公式", "计算式", "结果" },
            { "名称", "计算式", "结果" }, 1, "土方" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid);
        QStringList before;
        {
            TfrmGjk window(*config);
            window.resize(1000, 640);
            ASSERT_TRUE(test::showActive(window));
            auto *grid = window.findChild<ui::StringGrid *>(QLatin1String(c.grid));
            ASSERT_TRUE(grid);
            before = test::shownCaptions(*grid);
            auto offered = std::make_shared<QStringList>();
            test::answerGridSettings(c.answer, offered);
            ASSERT_TRUE(test::chooseFromGridMenu(*grid, 1, 1, QStringLiteral("表头设置")));
            // The dialog offers every column of the grid. The shown lists drop 序号 from both grids
            // and 公式 from the formula grid, and the parameter grid shows 说明 as Note.
            EXPECT_EQ(*offered, c.offered);
            EXPECT_EQ(test::shownCaptions(*grid), c.shown);
            EXPECT_EQ(grid->cellText(c.col, 1), QString::fromUtf8(c.text));
        }
        TfrmGjk again(*config);
        // The later window has the columns from before the change, so a change lasts only as long
        // as its window.
        EXPECT_EQ(test::shownCaptions(*again.findChild<ui::StringGrid *>(QLatin1String(c.grid))), before);
    }
}

TEST_F(GjkWindowTest, DeletingAsksFirst)
{
    TfrmGjk window(*config);
    auto *params = window.findChild<ui::StringGrid *>(QStringLiteral("asgWHGJCS"));
    // The window is never shown: deletion is driven by calling the menu handler directly, with row
    // 1 of the parameter grid current.
    params->setCurrentCell(1, 1);
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    window.MenuItem3Click();
    // After No the count is still 4. After Yes it drops to 3, and both times the same question was
    // asked.
    EXPECT_EQ(ComponentLibrary(window.database()).parameters(2).size(), 4);
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    window.MenuItem3Click();
    EXPECT_EQ(ComponentLibrary(window.database()).parameters(2).size(), 3);
    EXPECT_EQ(dialogs.service().shownTexts(),
        QStringList({ QStringLiteral("是否删除当前选择的变量参数？"),
            QStringLiteral("是否删除当前选择的变量参数？") }));
}

TEST_F(GjkWindowTest, ImportedPictureIsCheckedShownAndStored)
{
    TfrmGjk window(*config);
    window.resize(1000, 640);
    window.show();
    auto *picture = window.findChild<ComponentPictureView *>(QStringLiteral("imgGJ"));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasPicture());

    const QString bad = home.filePath(QStringLiteral("bad.wmf"));
    // A file that is not a metafile must be refused. The library keeps no picture and the view
    // shows none.
    ASSERT_TRUE(test::writeAll(bad, "not a metafile at all"));
    dialogs.service().enqueuePath(bad);
    window.N1Click();
    EXPECT_TRUE(ComponentLibrary(window.database()).pictureBlob(2).isEmpty());
    EXPECT_FALSE(picture->hasPicture());
    // Two dialogs: the file dialog, whose text is its name filter, and the message refusing the
    // file.
    ASSERT_EQ(dialogs.service().shown().size(), 2);
    // The dialog lists the metafiles of the folder.
    EXPECT_TRUE(ui::nameFilterAccepts(dialogs.service().shown()[0].text, QStringLiteral("good.wmf")))
        << dialogs.service().shown()[0].text.toStdString();

    const QString good = home.filePath(QStringLiteral("good.wmf"));
    ASSERT_TRUE(test::writeAll(good, blueSquare()));
    dialogs.service().enqueuePath(good);
    window.N1Click();
    EXPECT_TRUE(picture->hasPicture());
    // The library stores the picture in its packed form, while the view returns the original bytes
    // (checked below).
    EXPECT_TRUE(IsPackedComponentPicture(ComponentLibrary(window.database()).pictureBlob(2)));

    // Another component without a picture shows none; coming back shows the stored one.
    auto *tree = window.findChild<ui::DBTreeView *>(QStringLiteral("dxdtGJK"));
    // Component 3 has no picture, so switching to it must clear the view. Switching back loads
    // component 2's picture from the library again.
    ASSERT_TRUE(tree->selectKey(QStringLiteral("3")));
    EXPECT_FALSE(picture->hasPicture());
    ASSERT_TRUE(tree->selectKey(QStringLiteral("2")));
    ASSERT_TRUE(picture->hasPicture());
    EXPECT_EQ(picture->picture().bytes(), blueSquare());

    // This picture is for a person to look at, so whether the save succeeded is not checked.
    window.grab().save(shotPath(QStringLiteral("gjk_window_fixture.png")));
}

TEST(GjkWindowShipped, ScreenshotOfTheShippedLibrary)
{
    const QString app = qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/app");
    ASSERT_TRUE(QFileInfo::exists(app + QStringLiteral("/Data/常用构件库.gjk")));
    QTemporaryDir settings;
    // JSS_HOME points at the program folder, so the window finds the shipped 常用构件库.gjk, while
    // settings go to a temporary file.
    qputenv("JSS_HOME", QFile::encodeName(app));
    {
        TSysConfig config(settings.filePath(QStringLiteral("系统设置.ini")));
        // The inner block destroys the window and its settings before JSS_HOME is cleared.
        TfrmGjk window(config);
        window.resize(1100, 680);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Opening the library must select some component, and that component must have a picture.
        EXPECT_GT(window.currentComponent(), 0);
        EXPECT_TRUE(window.findChild<ComponentPictureView *>(QStringLiteral("imgGJ"))->hasPicture());
        window.grab().save(shotPath(QStringLiteral("gjk_window.png")));
    }
    qunsetenv("JSS_HOME");
}
