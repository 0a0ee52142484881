// The component panel as an estimator uses it: pick a component, type parameter values (a
// small calculation, a refused text, a zero), switch notes on, and add a formula as a line
// of a quota item.
#include "ComponentFixture.h"
#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "model/tree/TreeFixture.h"

#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/ui/GridLayouts.h"
#include "workspace/components/ComponentPanel.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/components/TfrmGJImage.h"
#include "workspace/dialogs/GridSettingsDriver.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmSymbol.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace jss;

namespace {

using test::shotPath;

// Column 3 is the value column; the text is typed into the cell's editor and committed with
// Return.
void typeValue(ui::StringGrid &grid, int row, const QString &text)
{
    grid.setFocus();
    grid.setCurrentCell(3, row);
    test::typeIntoFocus(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor commits after the key, and the value is stored after the commit: two rounds.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

class PanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // JSS_HOME points the panel at this temporary home, where Data/lib.gjk is the small
        // library; TearDown unsets it.
        qputenv("JSS_HOME", QFile::encodeName(home.path()));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Data")));
        ASSERT_NO_FATAL_FAILURE(test::makeComponentLibrary(home.filePath(QStringLiteral("Data/lib.gjk"))));
        // The settings file lives in the temporary home, so nothing outside it changes.
        config = std::make_unique<TSysConfig>(home.filePath(QStringLiteral("系统设置.ini")));
    }
    void TearDown() override
    {
        // The picture popup is destroyed between tests, so one test's form never reaches the next.
        DestroyGJImage();
        qunsetenv("JSS_HOME");
    }

    QTemporaryDir home;
    std::unique_ptr<TSysConfig> config;
    // The database and query are handed to the panel unopened; the panel opens the library itself.
    jet::Database ddGJK;
    jet::Query qryGJK { ddGJK };
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(PanelTest, TypedValuesRegenerateTheFormulas)
{
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1000, 320);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The panel starts on component 2, whose row 1 is L = 10.
    EXPECT_EQ(panel.currentComponent(), 2);
    auto *params = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    auto *formulas = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJGS"));
    ASSERT_TRUE(params && formulas);
    EXPECT_EQ(params->cellText(3, 1), QStringLiteral("10"));

    // "3*4" is stored as 12, and the first formula becomes 1.5×2×(12+2) = 42, shown with three
    // decimals.
    typeValue(*params, 1, QStringLiteral("3*4"));
    EXPECT_EQ(params->cellText(3, 1), QStringLiteral("12"));
    EXPECT_EQ(formulas->cellText(3, 1), QStringLiteral("1.5×2×(12+2)"));
    EXPECT_EQ(formulas->cellText(4, 1), QStringLiteral("42.000"));

    // Not arithmetic: refused, the stored value stays.
    typeValue(*params, 1, QStringLiteral("abc"));
    EXPECT_EQ(
        dialogs.service().shownTexts(), QStringList(QStringLiteral("参数值“abc”不是数字或算式，未保存。")));
    EXPECT_EQ(params->cellText(3, 1), QStringLiteral("12"));

    // A zero is stored, the formulas keep their last generation.
    typeValue(*params, 3, QStringLiteral("0"));
    EXPECT_EQ(params->cellText(3, 3), QStringLiteral("0"));
    EXPECT_EQ(formulas->cellText(4, 1), QStringLiteral("42.000"));
    typeValue(*params, 3, QStringLiteral("2"));
    EXPECT_EQ(formulas->cellText(4, 1), QStringLiteral("56.000"));
}

TEST_F(PanelTest, RefusedValuesSayWhyAndKeepTheStoredValue)
{
    const struct
    {
        const char *typed;
        const char *message;
    } cases[] = {
        { "1/0", "参数值“1/0”无法计算：除数为零，未保存。" },
        { "2/(3-3)", "参数值“2/(3-3)”无法计算：除数为零，未保存。" },
        { "abc", "参数值“abc”不是数字或算式，未保存。" },
        { "2m", "参数值“2m”不是数字或算式，未保存。" },
        { "3*", "参数值“3*”不是数字或算式，未保存。" },
    };
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1000, 320);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *params = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    ASSERT_NE(params, nullptr);
    // Each refused text names itself and the reason, and row 1 keeps the fixture's 10, since
    // nothing is stored.
    for (const auto &c : cases) {
        dialogs.service().clearShown();
        typeValue(*params, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialogs.service().shownTexts(), QStringList(QString::fromUtf8(c.message))) << c.typed;
        EXPECT_EQ(params->cellText(3, 1), QStringLiteral("10")) << c.typed;
    }
}

// A symbol from the palette goes into the value being typed; the value is stored (or refused)
// when the user ends the edit, whole, never half-typed.
TEST_F(PanelTest, ASymbolInsertedIntoATypedValueWaitsForTheUsersCommit)
{
    struct Case
    {
        int symbol; // column of the palette's grid
        const char *inserted;
        const char *stored;
        const char *message;
    };
    // "inserted" is the editor's text after the palette insert; "stored" is the cell after the
    // user types 5 and Return; an empty message means no dialog.
    const Case cases[] = {
        // The value's arithmetic knows "*" and "/" only.
        { 0, "2×", "10", "参数值“2×5”不是数字或算式，未保存。" },
        { 1, "2.", "2.5", "" },
    };
    const QString symbols = home.filePath(QStringLiteral("特殊符号.ini"));
    // The palette reads a group 运算 holding × and . from this GBK file.
    ASSERT_TRUE(test::writeAll(symbols, test::gbk(QStringLiteral("[运算]\nCount=2\n1=×\n2=.\n"))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inserted);
        dialogs.service().clearShown();
        // A fresh panel for each case, so every case starts from L = 10.
        ComponentPanel panel(ddGJK, qryGJK, *config);
        panel.resize(1000, 320);
        ASSERT_TRUE(test::showActive(panel));
        auto *params = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
        ASSERT_TRUE(params);
        // The palette inserts into whichever widget has focus in the panel.
        TfrmSymbol palette([&panel] { return panel.focusWidget(); }, symbols);

        // Clicking the value cell of row 1 opens its editor, where "2" is typed.
        QTest::mouseClick(params->viewport(), Qt::LeftButton, {}, params->cellRect(3, 1).center());
        test::typeIntoFocus(QStringLiteral("2"));
        ASSERT_TRUE(test::showActive(palette));
        QTableWidget *group = palette.groupGrid(QStringLiteral("运算"));
        QTest::mouseClick(group->viewport(), Qt::LeftButton, {},
            group->visualRect(group->model()->index(0, c.symbol)).center());
        QTest::mouseClick(palette.btnInsert, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // After the insert there is no dialog and the cell still reads 10: nothing has been
        // committed yet.
        EXPECT_TRUE(dialogs.service().shown().isEmpty());
        auto *editor = qobject_cast<QLineEdit *>(params->indexWidget(params->currentIndex()));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.inserted));
        EXPECT_EQ(params->cellText(3, 1), QStringLiteral("10"));

        // Reactivating the panel must give focus back to the editor that is still open.
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        ASSERT_EQ(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_5);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Messages are joined with "|", so any extra dialog shows up in the comparison.
        EXPECT_EQ(dialogs.service().shownTexts().join(u'|'), QString::fromUtf8(c.message));
        EXPECT_EQ(params->cellText(3, 1), QString::fromUtf8(c.stored));
    }
}

// The two hidden "表格设置" commands open the column settings on their own grid; the component
// is shown again in the new columns.
TEST_F(PanelTest, GridSettingsCommandsEditTheirOwnGrid)
{
    struct Case
    {
        const char *action;
        const char *grid;
        test::GridSettingsAnswer answer;
        QStringList offered;
        QStringList shown;
        int col;
        const char *text;
    };
    // "offered" is the caption list the dialog receives; "shown" is the grid's captions
    // afterwards; col and text check that the component's row is refilled under the new columns.
    const Case cases[] = {
        { "acSetGJCSGridInfo", "asgGJCS", { 1, QStringLiteral("Name") }, { "序号", "参数", "说明", "数值" },
            { "Name", "说明", "数值" }, 1, "L" },
        { "acSetGJGSGridInfo", "asgGJGS", { 4, QString() }, { "序号", "名称", "公式", "计算式", "结果" },
            { "名称", "公式", "计算式" }, 2, "B*H*(L+L1)" },
    };
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1000, 320);
    ASSERT_TRUE(test::showActive(panel));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        auto *grid = panel.findChild<ui::StringGrid *>(QLatin1String(c.grid));
        auto *command = panel.findChild<QAction *>(QLatin1String(c.action));
        ASSERT_TRUE(grid && command);
        // The commands are hidden but can still be triggered.
        EXPECT_FALSE(command->isVisible());
        // A shared list lets the answering callback record the captions it was offered.
        auto offered = std::make_shared<QStringList>();
        test::answerGridSettings(c.answer, offered);
        command->trigger();
        EXPECT_EQ(*offered, c.offered);
        EXPECT_EQ(test::shownCaptions(*grid), c.shown);
        EXPECT_EQ(grid->cellText(c.col, 1), QString::fromUtf8(c.text));
    }
}

TEST_F(PanelTest, AColumnDeletedThroughTheFramesGridCommandLeavesValuesUnderTheirHeadings)
{
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1000, 320);
    ASSERT_TRUE(test::showActive(panel));
    auto *grid = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    ASSERT_NE(grid, nullptr);
    // The value column is found by ID, because deleting a column shifts positions.
    const int value = ColumnIndexByID(QStringLiteral("Value"), *grid);
    ASSERT_GE(value, 0);
    const QString shown = grid->cellText(value, 1);
    ASSERT_FALSE(shown.isEmpty());
    // The frame's 表格 (F4) opens the dialog on the focused grid, not through the panel.
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    test::whenModal<TfrmSetGridInfo>([](TfrmSetGridInfo *dialog) {
        QTreeWidget *tree = dialog->tvGridInfo;
        // The second top-level entry is selected and deleted before OK.
        tree->setCurrentItem(tree->topLevelItem(1));
        QTest::mouseClick(dialog->sbDel, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(EditGridColumns(*grid, QColor(), &panel));
    const int after = ColumnIndexByID(QStringLiteral("Value"), *grid);
    ASSERT_GE(after, 0);
    EXPECT_EQ(grid->cellText(after, 1), shown);
}

TEST_F(PanelTest, AFormulaBecomesALineOfTheFocusedQuotaItem)
{
    ComponentPanel panel(ddGJK, qryGJK, *config);
    auto *formulas = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJGS"));
    auto *note = panel.findChild<QCheckBox *>(QStringLiteral("cbNoteGJParam"));
    ASSERT_TRUE(formulas && note);
    // Ticking the box writes the note setting into the configuration at once.
    note->click();
    EXPECT_TRUE(config->GetNoteGJParam());

    test::ProjectFixture project;
    TDEItem *de
        = test::addQuota(test::addBill(test::addDivision(test::addUnit(project.dx)), QStringLiteral("1")));
    // The panel only emits addLineRequested; this handler adds the line to the quota item.
    QObject::connect(&panel, &ComponentPanel::addLineRequested,
        [de](const GJFormula &f) { ASSERT_TRUE(AddComponentLine(de, f).ok()); });
    // Row 1 of the formula grid is 土方 ("B*H*(L+L1)").
    formulas->setCurrentCell(1, 1);
    panel.findChild<QAction *>(QStringLiteral("acAddGJGS"))->trigger();
    ASSERT_EQ(de->GetGSList()->childCount(), 1);
    const TGSItem *line = de->GetGSList()->GetItem(0);
    EXPECT_EQ(line->BH(), QStringLiteral("土方"));
    // With notes on, each value carries its explanation; the result stays 36 and the quota's total
    // is 36.
    EXPECT_EQ(line->MC(), QStringLiteral("[宽度]1.5×[深度]2×([长度]10+[附加长度]2)"));
    EXPECT_DOUBLE_EQ(line->SL(), 36);
    EXPECT_DOUBLE_EQ(de->SL(), 36);
}

// While a value of 0 stops generation the formulas shown may be stale (B=0 then L=20 leaves
// the old L in them), so "增加公式" and a double click refuse to add a line, and say why.
TEST_F(PanelTest, NoLineIsAddedWhileAZeroValueHoldsTheFormulasBack)
{
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1000, 320);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *params = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    auto *formulas = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJGS"));
    QToolButton *add = nullptr;
    // The add button is found through its default action, acAddGJGS.
    for (auto *button : panel.findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("acAddGJGS"))
            add = button;
    ASSERT_TRUE(params && formulas && add);
    test::ProjectFixture project;
    TDEItem *de
        = test::addQuota(test::addBill(test::addDivision(test::addUnit(project.dx)), QStringLiteral("1")));
    QObject::connect(&panel, &ComponentPanel::addLineRequested,
        [de](const GJFormula &f) { ASSERT_TRUE(AddComponentLine(de, f).ok()); });
    // The cell position is taken once and reused for every click.
    const QPoint firstFormula = formulas->cellRect(3, 1).center();

    // L=10, then B=0, then L=20: the zero holds generation back, so the formula keeps L as 10.
    typeValue(*params, 1, QStringLiteral("10"));
    typeValue(*params, 3, QStringLiteral("0"));
    typeValue(*params, 1, QStringLiteral("20"));
    EXPECT_EQ(formulas->cellText(3, 1), QStringLiteral("1.5×2×(10+2)")) << "the last generation stays";
    dialogs.service().clearShown();
    // Both the add button and a double click are refused, each with the same message, and no line
    // is added.
    QTest::mouseClick(formulas->viewport(), Qt::LeftButton, {}, firstFormula);
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseDClick(formulas->viewport(), Qt::LeftButton, {}, firstFormula);
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList(2, zeroParameterMessage()));
    EXPECT_EQ(de->GetGSList()->childCount(), 0);

    // B=2 regenerates 2×2×(20+2) = 88, and adding now succeeds.
    typeValue(*params, 3, QStringLiteral("2"));
    QTest::mouseClick(formulas->viewport(), Qt::LeftButton, {}, firstFormula);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(de->GetGSList()->childCount(), 1);
    EXPECT_EQ(de->GetGSList()->GetItem(0)->MC(), QStringLiteral("2×2×(20+2)"));
    EXPECT_DOUBLE_EQ(de->SL(), 88);
}

TEST_F(PanelTest, PictureClickShowsThePopupAndTheShippedPanelLooksRight)
{
    // Needs JSS_BUILD_DIR pointing at a build whose app folder holds the shipped library.
    const QString app = qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/app");
    ASSERT_TRUE(QFileInfo::exists(app + QStringLiteral("/Data/常用构件库.gjk")));
    // A copy of the program folder's library: the panel writes values into it.
    ASSERT_TRUE(QFile::copy(
        app + QStringLiteral("/Data/常用构件库.gjk"), home.filePath(QStringLiteral("Data/常用构件库.gjk"))));
    // The configuration names the copied library, so the panel opens that file in the temporary
    // home.
    config->SetGJKName(QStringLiteral("常用构件库"));
    ComponentPanel panel(ddGJK, qryGJK, *config);
    panel.resize(1100, 340);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *picture = panel.findChild<ComponentPictureView *>(QStringLiteral("imgGJ"));
    ASSERT_TRUE(picture && picture->hasPicture());
    auto *params = panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
    typeValue(*params, 1, QStringLiteral("50"));
    EXPECT_EQ(panel.findChild<ui::StringGrid *>(QStringLiteral("asgGJGS"))->cellText(4, 1),
        QStringLiteral("215.460"));
    // A click on the picture opens the shared popup form, which must show a picture.
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    ASSERT_TRUE(GJImageForm());
    EXPECT_TRUE(GJImageForm()->isVisible());
    EXPECT_TRUE(GJImageForm()->pictureView()->hasPicture());
    // Screenshots of the panel and the popup are saved through shotPath.
    panel.grab().save(shotPath(QStringLiteral("component_panel.png")));
    GJImageForm()->grab().save(shotPath(QStringLiteral("component_popup.png")));
}
