// The symbol palette over "特殊符号.ini": groups and characters read from and written to the
// file, the grid sizes, deletes that keep the keys in order, and inserting into the cell being
// edited in the sheet or a string grid while the palette has the focus.
#include "DialogsFixture.h"
#include "GuiTestSupport.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/SymbolInsert.h"
#include "workspace/dialogs/TfrmSymbol.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace jss {
namespace {

using Answer = ui::DialogService::Answer;

// Each test puts its own "特殊符号.ini" in the fixture's folder; palette() builds the dialog on it and
// key() reads the file back.
class SymbolPaletteTest : public test::DialogsFixture
{
protected:
    QString file() const { return path(QStringLiteral("特殊符号.ini")); }

    // The file is written GBK-encoded, as the palette reads it.
    void writeFile(const QString &text) { ASSERT_TRUE(test::writeAll(file(), test::gbk(text))); }

    // target gives the widget to insert into; an empty function means there is none.
    std::unique_ptr<TfrmSymbol> palette(std::function<QWidget *()> target = {})
    {
        return std::make_unique<TfrmSymbol>(std::move(target), file());
    }

    QStringList tabTitles(const TfrmSymbol &p) const
    {
        QStringList titles;
        for (int i = 0; i < p.pgcSymbol->count(); ++i)
            titles << p.tabTitle(i);
        return titles;
    }

    QString key(const QString &section, const QString &name) const
    {
        return ini::IniFile(file()).readString(section, name, QStringLiteral("<none>"));
    }

    // The title and character boxes pick the group and character that the add and delete buttons
    // work on.
    void choose(TfrmSymbol &p, const QString &title, const QString &ch)
    {
        p.cmbTitle->setEditText(title);
        p.edtChar->setText(ch);
    }
};

TEST_F(SymbolPaletteTest, GridRowsRoundHalvesToEven)
{
    // The expected rows equal n / 12 rounded half to even, plus one: 6/12 = 0.5 rounds to 0,
    // giving 1; 18/12 = 1.5 rounds to 2, giving 3; 30/12 = 2.5 rounds to 2, giving 3.
    const int cases[][2]
        = { { 0, 1 }, { 6, 1 }, { 7, 2 }, { 12, 2 }, { 18, 3 }, { 30, 3 }, { 42, 5 }, { 13, 2 } };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmSymbol::gridRows(c[0]), c[1]) << c[0];
}

TEST_F(SymbolPaletteTest, GroupsInFileOrderCharactersInKeyOrder)
{
    // 单位 lists its keys out of order; 空组 has no Count; 负数 has a negative Count; Greek has Count=13
    // with only keys 1 and 13.
    writeFile(
        QStringLiteral("[单位]\nCount=3\n1=m²\n3=㎥\n2=㎡\n[空组]\n[负数]\nCount=-4\n1=x\n[Greek]\nCount=13\n"
                       "1=α\n13=ω\n"));
    auto p = palette();
    EXPECT_EQ(tabTitles(*p), QStringList({ "单位", "空组", "负数", "Greek" }));
    EXPECT_EQ(p->cmbTitle->count(), 4);
    EXPECT_EQ(p->pgcSymbol->currentIndex(), 0);
    EXPECT_EQ(p->cmbTitle->currentText(), QStringLiteral("单位"));
    QTableWidget *units = p->groupGrid(QStringLiteral("单位"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->columnCount(), 12);
    EXPECT_EQ(units->rowCount(), 1);
    // Cell 1 holds key 2's ㎡ even though key 3 came first in the file, so the order is that of the
    // key numbers.
    EXPECT_EQ(units->item(0, 1)->text(), QStringLiteral("㎡"));
    // The first tab's current cell is shown.
    EXPECT_EQ(p->lblChar->text(), QStringLiteral("m²"));
    EXPECT_EQ(p->edtChar->text(), QStringLiteral("m²"));
    EXPECT_EQ(p->groupGrid(QStringLiteral("空组"))->rowCount(), 1);
    // A negative Count reads as no characters, yet the group still shows with one row.
    EXPECT_EQ(p->groupCount(QStringLiteral("负数")), 0);
    EXPECT_EQ(p->groupGrid(QStringLiteral("负数"))->rowCount(), 1);
    // The lookup ignores letter case: "greek" finds the Greek tab.
    QTableWidget *greek = p->groupGrid(QStringLiteral("greek"));
    ASSERT_TRUE(greek);
    EXPECT_EQ(greek->rowCount(), 2);
    // Key 13 is the 13th cell: with 12 columns it falls in row 1, column 0.
    EXPECT_EQ(greek->item(1, 0)->text(), QStringLiteral("ω"));

    // Changing tab puts that group's title in the title box.
    p->pgcSymbol->setCurrentIndex(3);
    EXPECT_EQ(p->cmbTitle->currentText(), QStringLiteral("Greek"));
    QTest::mouseClick(
        greek->viewport(), Qt::LeftButton, {}, greek->visualItemRect(greek->item(1, 0)).center());
    EXPECT_EQ(p->lblChar->text(), QStringLiteral("ω"));
    EXPECT_EQ(p->edtChar->text(), QStringLiteral("ω"));
}

TEST_F(SymbolPaletteTest, AMissingFileIsAnEmptyPaletteUntilAGroupIsAdded)
{
    auto p = palette();
    EXPECT_EQ(p->pgcSymbol->count(), 0);
    choose(*p, QStringLiteral("常用"), QStringLiteral("±"));
    QTest::mouseClick(p->btnAddChar, Qt::LeftButton);
    EXPECT_EQ(tabTitles(*p), QStringList({ "常用" }));
    // Adding to a group that does not exist creates the group and its first key.
    EXPECT_EQ(key(QStringLiteral("常用"), QStringLiteral("Count")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("常用"), QStringLiteral("1")), QStringLiteral("±"));
    EXPECT_EQ(p->groupGrid(QStringLiteral("常用"))->item(0, 0)->text(), QStringLiteral("±"));
    // The file on disk holds the GBK bytes of the new key.
    EXPECT_TRUE(test::readAll(file()).contains(test::gbk(QStringLiteral("1=±"))));
}

TEST_F(SymbolPaletteTest, AddKeepsTheCharacterBoxRefusesAnEmptyOneAndShowsLongSymbolsWhole)
{
    // CRLF line ends are read like the LF ones in the other tests.
    writeFile(QStringLiteral("[单位]\r\nCount=1\r\n1=m\r\n"));
    auto p = palette();
    choose(*p, QStringLiteral("单位"), QStringLiteral("m²"));
    QTest::mouseClick(p->btnAddChar, Qt::LeftButton);
    // The character box keeps the added character after the add.
    EXPECT_EQ(p->edtChar->text(), QStringLiteral("m²"));
    p->edtChar->clear();
    QTest::mouseClick(p->btnAddChar, Qt::LeftButton);
    // The empty add was refused: Count stays 2 and no key 3 was written.
    EXPECT_EQ(key(QStringLiteral("单位"), QStringLiteral("Count")), QStringLiteral("2"));
    EXPECT_EQ(key(QStringLiteral("单位"), QStringLiteral("2")), QStringLiteral("m²"));
    EXPECT_EQ(key(QStringLiteral("单位"), QStringLiteral("3")), QStringLiteral("<none>"));
    choose(*p, QStringLiteral("单位"), QStringLiteral("km²"));
    QTest::mouseClick(p->btnAddChar, Qt::LeftButton);
    const QTableWidget *grid = p->groupGrid(QStringLiteral("单位"));
    // Columns 1 and 2 hold m² and km², the two symbols longer than one character.
    for (int n = 1; n < 3; ++n) {
        const QTableWidgetItem *item = grid->item(0, n);
        ASSERT_NE(item, nullptr);
        // Drawn whole in its cell, not cut to an ellipsis.
        EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()) + 4, grid->columnWidth(n))
            << item->text().toStdString();
    }
}

TEST_F(SymbolPaletteTest, AGroupDifferingOnlyInLetterCaseIsNotAddedAgain)
{
    writeFile(QStringLiteral("[Greek]\nCount=0\n"));
    auto p = palette();
    // The title differs from Greek only in letter case.
    choose(*p, QStringLiteral("GREEK"), QString());
    QTest::mouseClick(p->btnAddTitle, Qt::LeftButton);
    EXPECT_EQ(tabTitles(*p), QStringList({ "Greek" }));
    // The file also keeps its single section, so nothing was written.
    EXPECT_EQ(ini::IniFile(file()).readSections(), QStringList({ "Greek" }));
    // An empty title is no group.
    choose(*p, QString(), QString());
    QTest::mouseClick(p->btnAddTitle, Qt::LeftButton);
    EXPECT_EQ(p->pgcSymbol->count(), 1);
}

TEST_F(SymbolPaletteTest, DeletingACharacterMovesTheLaterOnesUp)
{
    struct Case
    {
        const char *deleted;
        Answer answer;
        QStringList left;
    };
    // "δ" is not in the group, and "Α" differs from "α" only in case, so neither deletes anything.
    const Case cases[] = {
        { "β", Answer::Yes, { "α", "γ" } },
        { "β", Answer::No, { "α", "β", "γ" } },
        { "δ", Answer::Yes, { "α", "β", "γ" } },
        { "Α", Answer::Yes, { "α", "β", "γ" } },
    };
    for (const Case &c : cases) {
        writeFile(QStringLiteral("[希腊]\nCount=3\n1=α\n2=β\n3=γ\n"));
        // Emptying the shown texts each round means the check after the loop only sees the texts
        // from the last case, "Α".
        m_dialogs.service().clearShown();
        m_dialogs.service().enqueue(c.answer);
        auto p = palette();
        choose(*p, QStringLiteral("希腊"), QString::fromUtf8(c.deleted));
        QTest::mouseClick(p->btnDeleteChar, Qt::LeftButton);
        // Clears the answer a case did not use, so it cannot reach the next case.
        m_dialogs.service().clearQueue();
        EXPECT_EQ(p->groupChars(QStringLiteral("希腊")), c.left) << c.deleted;
        EXPECT_EQ(
            key(QStringLiteral("希腊"), QStringLiteral("3")), c.left.size() == 3 ? c.left[2] : "<none>");
        QStringList grid;
        QTableWidget *g = p->groupGrid(QStringLiteral("希腊"));
        for (int i = 0; i < 3; ++i)
            if (QTableWidgetItem *item = g->item(0, i))
                grid << item->text();
        EXPECT_EQ(grid, c.left);
    }
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList()); // "Α" (capital alpha) is no character here
}

TEST_F(SymbolPaletteTest, ACharacterThatReadsLikeTheCountIsStillACharacter)
{
    // The values "1", "3", "2" look like the key numbers and like the Count.
    writeFile(QStringLiteral("[数字]\nCount=3\n1=1\n2=3\n3=2\n"));
    m_dialogs.service().enqueue(Answer::Yes);
    auto p = palette();
    choose(*p, QStringLiteral("数字"), QStringLiteral("3"));
    // The delete matches the character "3", which is under key 2, not key 3 or the Count.
    QTest::mouseClick(p->btnDeleteChar, Qt::LeftButton);
    // The question is shown once and answered Yes from the queue.
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "是否确定要删除？" }));
    EXPECT_EQ(p->groupChars(QStringLiteral("数字")), QStringList({ "1", "2" }));
    EXPECT_EQ(key(QStringLiteral("数字"), QStringLiteral("Count")), QStringLiteral("2"));
}

TEST_F(SymbolPaletteTest, DeletingAGroupRemovesOnlyItsTabWhateverTheLetterCase)
{
    writeFile(QStringLiteral("[Units]\nCount=1\n1=m\n[希腊]\nCount=0\n[序号]\nCount=0\n"));
    m_dialogs.service().enqueue(Answer::Yes);
    auto p = palette();
    // Upper-case UNITS still finds and deletes the Units group.
    choose(*p, QStringLiteral("UNITS"), QString());
    QTest::mouseClick(p->btnDeleteTitle, Qt::LeftButton);
    EXPECT_EQ(tabTitles(*p), QStringList({ "希腊", "序号" }));
    EXPECT_EQ(p->cmbTitle->count(), 2);
    // After the delete, the title box shows the title of the tab that is now current.
    EXPECT_EQ(p->cmbTitle->currentText(), p->tabTitle(p->pgcSymbol->currentIndex()));
    // The section goes from the file as well as from the tabs; the other groups stay in their
    // order.
    EXPECT_EQ(ini::IniFile(file()).readSections(), QStringList({ "希腊", "序号" }));

    // Answered No, nothing goes.
    m_dialogs.service().enqueue(Answer::No);
    choose(*p, QStringLiteral("序号"), QString());
    QTest::mouseClick(p->btnDeleteTitle, Qt::LeftButton);
    EXPECT_EQ(tabTitles(*p), QStringList({ "希腊", "序号" }));
}

TEST_F(SymbolPaletteTest, TheSidePanelFoldsAwayAndBack)
{
    auto p = palette();
    // The palette must be shown for the widths and the panel's visibility to mean anything.
    p->show();
    const int wide = p->width();
    EXPECT_EQ(p->btnExpand->text(), QStringLiteral("<<"));
    QTest::mouseClick(p->btnExpand, Qt::LeftButton);
    EXPECT_FALSE(p->pnAddChar->isVisible());
    EXPECT_EQ(p->btnExpand->text(), QStringLiteral(">>"));
    // Folding hides the side panel and makes the palette narrower by 164 pixels; unfolding gives
    // the same width back.
    EXPECT_EQ(p->width(), wide - 164);
    QTest::mouseClick(p->btnExpand, Qt::LeftButton);
    EXPECT_TRUE(p->pnAddChar->isVisible());
    EXPECT_EQ(p->width(), wide);
}

class SymbolInsertTest : public SymbolPaletteTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the fixture is ready before writeFile uses file().
        SymbolPaletteTest::SetUp();
        writeFile(QStringLiteral("[运算]\nCount=2\n1=×\n2=÷\n"));
        list.setWindowTitle(QStringLiteral("sheet"));
        list.addColumn(ui::TreeListColumn::Kind::Text);
        list.columnForWrite(0).width = 200;
        list.applyColumns();
        // One node with "ab" in its only text column, wide enough to edit.
        node = list.addNode(ui::NoNode, nullptr);
        list.setCellText(node, 0, QStringLiteral("ab"));
        list.resize(300, 200);
    }

    // Opens the sheet's editor on the node with the caret between a and b.
    void openEditor()
    {
        // The sheet must be shown and active for the editor to open.
        ASSERT_TRUE(test::showActive(list));
        list.setFocusedNode(node);
        list.setCurrentIndex(list.treeModel()->indexOf(node, 0));
        list.edit(list.currentIndex());
        ASSERT_TRUE(list.hasCellEditor());
        list.setEditorCaret(1);
    }

    ui::TreeList list;
    ui::TreeNodeId node = ui::NoNode;
};

TEST_F(SymbolInsertTest, IntoTheSheetsEditorAtTheCaretCommittedAtOnceEditorKept)
{
    openEditor();
    QSignalSpy edited(&list, &ui::TreeList::edited);
    // The palette inserts into whatever the target function returns when Insert is clicked, here
    // the sheet.
    auto p = palette([this] { return static_cast<QWidget *>(&list); });
    // Activating the palette takes the focus from the sheet; the next check shows that this did
    // not end the edit.
    ASSERT_TRUE(test::showActive(*p));
    // The palette took the focus; the edit goes on.
    ASSERT_TRUE(list.hasCellEditor());
    QTest::mouseClick(p->btnInsert, Qt::LeftButton);
    // × went in at caret 1, between a and b, and the caret moved to just after it.
    EXPECT_EQ(list.editorText(), QStringLiteral("a×b"));
    EXPECT_EQ(list.editorCaret(), 2);
    EXPECT_TRUE(list.editorModified());
    EXPECT_TRUE(list.hasCellEditor());
    // The text is also stored in the cell at once, and edited is emitted once for it, while the
    // editor stays open.
    EXPECT_EQ(list.cellText(node, 0), QStringLiteral("a×b"));
    EXPECT_EQ(edited.count(), 1);
}

// Without the palette's care, another window taking the focus ends the edit: the case the
// palette must guard against is real on this platform.
TEST_F(SymbolInsertTest, AnotherWindowTakingTheFocusEndsTheEdit)
{
    openEditor();
    QWidget other;
    ASSERT_TRUE(test::showActive(other));
    // The edit ended when the focus went, so there is no editor left to insert into.
    EXPECT_FALSE(list.hasCellEditor());
    EXPECT_FALSE(InsertIntoCell(&list, QStringLiteral("×")));
}

TEST_F(SymbolInsertTest, NothingWithoutAnEditorOrACellThatMayNotBeEdited)
{
    // The sheet has no editor open here.
    EXPECT_FALSE(InsertIntoCell(&list, QStringLiteral("×")));
    EXPECT_FALSE(InsertIntoCell(nullptr, QStringLiteral("×")));
    QLineEdit notAGrid;
    // A line edit that belongs to no grid is refused.
    EXPECT_FALSE(InsertIntoCell(&notAGrid, QStringLiteral("×")));
    openEditor();
    // The sheet's edit permission is asked again at insert time, so a cell that may not be edited
    // is refused even with its editor open.
    list.onCanEdit = [](ui::TreeNodeId, int, bool &can) { can = false; };
    EXPECT_FALSE(InsertIntoCell(list.cellEditor(), QStringLiteral("×")));
    EXPECT_EQ(list.editorText(), QStringLiteral("ab"));
}

TEST_F(SymbolInsertTest, IntoAStringGridTextColumn)
{
    ui::StringGrid grid;
    grid.setColumnCount(4);
    grid.setRowCount(2);
    // Columns 0, 1 and 3 have a decimal count of -1 and take text; column 2 has 2 decimals, so it
    // holds numbers.
    const int decimals[] = { -1, -1, 2, -1 };
    for (int c = 0; c < 4; ++c) {
        auto p = std::make_shared<TGridColProp>();
        p->Decimal = decimals[c];
        p->ColID = QStringLiteral("C%1").arg(c);
        grid.setCellObject(c, 0, p);
    }
    // Column 3 may not be edited.
    gridColProp(grid, 3)->CanEdit = false;
    ApplyGridColProps(grid);
    for (int c = 1; c < 4; ++c)
        grid.setCellText(c, 1, QStringLiteral("ab"));
    QSignalSpy edited(&grid, &ui::StringGrid::cellEdited);

    grid.setCurrentCell(1, 1);
    // With no editor open, the symbol is added to the end of the current cell's text.
    EXPECT_TRUE(InsertIntoCell(&grid, QStringLiteral("÷")));
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("ab÷"));
    ASSERT_EQ(edited.count(), 1);
    // The third argument of cellEdited is the column's ColID.
    EXPECT_EQ(edited[0][2].toString(), QStringLiteral("C1"));

    grid.setCurrentCell(2, 1); // a number column
    EXPECT_FALSE(InsertIntoCell(&grid, QStringLiteral("÷")));
    grid.setCurrentCell(3, 1); // may not be edited
    EXPECT_FALSE(InsertIntoCell(&grid, QStringLiteral("÷")));
    // Both refused cells keep their text.
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("ab"));
    EXPECT_EQ(grid.cellText(3, 1), QStringLiteral("ab"));

    ASSERT_TRUE(test::showActive(grid));
    grid.setCurrentCell(1, 1);
    grid.edit(grid.currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
    ASSERT_TRUE(editor);
    // The caret is at 0, so the symbol goes before the text rather than at the end.
    editor->setCursorPosition(0);
    EXPECT_TRUE(InsertIntoCell(editor, QStringLiteral("×")));
    EXPECT_EQ(editor->text(), QStringLiteral("×ab÷"));
    EXPECT_EQ(editor->cursorPosition(), 1);
    // The editor is flagged as changed, so the edit is stored when it ends.
    EXPECT_TRUE(editor->isModified());
    // Into the editor only: the cell is stored when the user ends the edit.
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("ab÷"));
    EXPECT_EQ(edited.count(), 1);
    QTest::keyClick(editor, Qt::Key_Return);
    // Events are processed so that the commit after Return has reached the cell before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("×ab÷"));
    // The commit emitted cellEdited a second time.
    EXPECT_EQ(edited.count(), 2);
}

TEST_F(SymbolPaletteTest, TheShippedFileHasGroupsOfCharacters)
{
    // The build folder comes from JSS_BUILD_DIR; the test fails if the file is not there.
    const QString shipped = qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/app/特殊符号.ini");
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    // No target: the palette here is only read.
    auto p = std::make_unique<TfrmSymbol>(std::function<QWidget *()>(), shipped);
    ASSERT_GE(p->pgcSymbol->count(), 4);
    QStringList all;
    for (int i = 0; i < p->pgcSymbol->count(); ++i) {
        const QStringList chars = p->groupChars(p->tabTitle(i));
        EXPECT_FALSE(chars.isEmpty());
        // An empty string among the characters would be a key with no character in it.
        EXPECT_FALSE(chars.contains(QString())) << p->tabTitle(i).toStdString();
        all << chars;
    }
    // Each of these symbols must be in some group; which group does not matter.
    for (const char *ch : { "m²", "m³", "㎡", "㎥", "±", "×", "÷", "Φ", "φ", "°", "‰", "≤", "≥", "α", "Ω" })
        EXPECT_TRUE(all.contains(QString::fromUtf8(ch))) << ch;
}

} // namespace
} // namespace jss
