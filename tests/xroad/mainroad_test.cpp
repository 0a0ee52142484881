// The main road of the calculation sheet, walked in the real program with real X input at a
// practised user's pace: each step acts as a user does, then the project is saved and the saved
// file read back by the model's own reader. Steps follow one another in one run of the program;
// to add one, append it to `road` (or to `afterSheetMends` until the sheet can take it; work
// with the mouse on the sheet's lists, menus and keypad goes in `byMouse`).
#include "XRoad.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using namespace jss;
using jss::xroad::Road;

namespace {

// Returns nullptr if any link is missing: no saved file, no unit project, or no division. Checks
// can then assert on the result instead of crashing.
TFBItem *firstDivision(const TQNNativeXML *saved)
{
    TDXGCItem *dx = saved ? saved->DXGCItem() : nullptr;
    TDWGCItem *unit = dx ? dx->DWGCList()->GetItem(0) : nullptr;
    return unit ? unit->GetFBList()->GetItem(0) : nullptr;
}

// A null division gives an empty list. The `const_cast` is needed because the list getters are not
// const.
QStringList billNames(const TFBItem *division)
{
    QStringList names;
    for (int i = 0; division && i < const_cast<TFBItem *>(division)->GetQDList()->childCount(); ++i)
        names << const_cast<TFBItem *>(division)->GetQDList()->GetItem(i)->MC();
    return names;
}

// Opens the cell's editor, waiting for it: a click, then F2 (or with `byMouse` a second click)
// unless the click opened it.
void openEditor(Road &road, const QString &path, const char *column, bool byMouse = false)
{
    // `where` waits up to its default time for the probe to report the cell. If the cell is never
    // shown, the assertion stops the caller, which wraps the call in `ASSERT_NO_FATAL_FAILURE`.
    const QRect cell = road.where(QStringLiteral("sheetcell %1 %2").arg(path, QLatin1String(column)));
    ASSERT_TRUE(cell.isValid()) << path.toStdString() << " " << column;
    road.click(cell);
    // A click on a selected cell opens its editor after the double-click time.
    QThread::msleep(600);
    // A click on an already selected cell opens its editor only after the double-click time, hence
    // the 600 ms wait. Only if the editor is still closed is F2 or a second click sent.
    if (!road.ask(QStringLiteral("state")).contains(QLatin1String("editor=1"))) {
        if (byMouse)
            road.click(cell);
        else
            road.keys({ QStringLiteral("F2") });
    }
    ASSERT_TRUE(road.waitState(QStringLiteral("editor=1")))
        << road.ask(QStringLiteral("state")).toStdString();
}

// Opens the cell's editor and replaces its text (an empty text clears it), waiting for the
// editor before typing: a click, F2 unless the click opened it, the keys, Enter.
void editCell(Road &road, const QString &path, const char *column, const QString &text)
{
    // Ctrl+A then BackSpace clears whatever the editor holds. When the text is empty, nothing is
    // typed, so the cell is committed empty.
    ASSERT_NO_FATAL_FAILURE(openEditor(road, path, column));
    road.keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
    if (!text.isEmpty())
        road.type(text);
    // Enter commits and moves on to the next cell of the row, whose editor opens: Escape
    // leaves it unchanged.
    road.keys({ QStringLiteral("Return"), QStringLiteral("Escape") });
    // Waits until the probe reports no open editor, so the next step and the save start from a
    // closed editor.
    ASSERT_TRUE(road.waitState(QStringLiteral("editor=0")))
        << road.ask(QStringLiteral("state")).toStdString();
}

// Types into a search field and waits until the program has taken every key.
void search(Road &road, const char *field, const QString &text)
{
    // Ctrl+A selects the old text so the typed text replaces it. The program receives keys
    // asynchronously, so the field is polled until it holds exactly the text, up to 200 asks. Each
    // ask itself waits for the probe's answer.
    road.click(road.where(QStringLiteral("widget %1").arg(QLatin1String(field))));
    road.keys({ QStringLiteral("ctrl+a") });
    road.type(text);
    for (int i = 0; i < 200 && road.ask(QStringLiteral("text %1").arg(QLatin1String(field))) != text; ++i)
        ;
    ASSERT_EQ(road.ask(QStringLiteral("text %1").arg(QLatin1String(field))), text);
}

void takeBill(Road &road, const QString &code, const QString &name)
{
    search(road, "edtSysQDValue", code);
    // After the search, the library grid is searched for the row by name, and a double-click on it
    // takes the bill into the sheet.
    const QRect row = road.where(QStringLiteral("gridfind asgSysQD %1").arg(name));
    ASSERT_TRUE(row.isValid()) << name.toStdString();
    road.doubleClick(row);
}

void clickWidget(Road &road, const char *name)
{
    const QRect r = road.where(QStringLiteral("widget %1").arg(QLatin1String(name)));
    ASSERT_TRUE(r.isValid()) << name;
    road.click(r);
}

// `act` drives the program. `walk` then saves and reads the file back, and `check` receives the
// first division of the first unit project of that file, or null.
struct Step
{
    const char *name;
    std::function<void(Road &)> act; // ends with the project saved
    std::function<void(const TFBItem *division)> check;
};

// The steps build on each other in order, each starting from the sheet the step before left. For
// example, the cut and paste step checks the quantity 100 typed two steps earlier.
const Step road[] = {
    { "create a project and open its division",
        [](Road &r) {
            // The first start lays out the program folder and brings up the project manager, so
            // this wait allows 60 s instead of the default 10 s.
            ASSERT_TRUE(r.waitState(QStringLiteral("active=frmManage"), 60000))
                << r.ask(QStringLiteral("state")).toStdString();
            clickWidget(r, "bbtnNew");
            ASSERT_TRUE(r.waitState(QStringLiteral("active=frmNewGC")))
                << r.ask(QStringLiteral("state")).toStdString();
            clickWidget(r, "edtGC_NA");
            r.keys({ QStringLiteral("ctrl+a") });
            r.type(QStringLiteral("xroad"));
            r.keys({ QStringLiteral("Return") });
            // The new project comes with a first division shown in the structure tree. The 30 s
            // allow for the project being created and opened.
            const QRect division = r.where(QStringLiteral("treeitem tvGCStru 分部1"), 30000);
            ASSERT_TRUE(division.isValid());
            // The keys of a user who starts typing at once reach the tree, not its 删除 button:
            // Space and Enter there would delete the division.
            EXPECT_TRUE(r.waitState(QStringLiteral("focus=tvGCStru")))
                << r.ask(QStringLiteral("state")).toStdString();
            r.click(division);
            ASSERT_TRUE(r.where(QStringLiteral("widget dxtlQD")).isValid());
        },
        [](const TFBItem *division) {
            ASSERT_NE(division, nullptr);
            EXPECT_EQ(billNames(division), QStringList());
        } },
    { "take two bills from the library, each after the one before",
        [](Road &r) {
            ASSERT_NO_FATAL_FAILURE(takeBill(r, QStringLiteral("010101001"), QStringLiteral("平整场地")));
            // Each bill taken adds a sheet row: path 1 after the first bill, path 2 after the
            // second.
            ASSERT_TRUE(r.where(QStringLiteral("sheetcell 1 MC")).isValid());
            ASSERT_NO_FATAL_FAILURE(takeBill(r, QStringLiteral("010401003"), QStringLiteral("实心砖墙")));
            ASSERT_TRUE(r.where(QStringLiteral("sheetcell 2 MC")).isValid());
        },
        [](const TFBItem *division) {
            EXPECT_EQ(billNames(division),
                (QStringList { QStringLiteral("平整场地"), QStringLiteral("实心砖墙") }));
        } },
    { "type a bill's quantity",
        [](Road &r) { editCell(r, QStringLiteral("1"), "SL", QStringLiteral("100")); },
        [](const TFBItem *division) {
            const TQDItem *bill = const_cast<TFBItem *>(division)->GetQDList()->GetItem(0);
            ASSERT_NE(bill, nullptr);
            // A plain number typed as a bill's quantity is stored both as the quantity and as its
            // formula text.
            EXPECT_DOUBLE_EQ(bill->SL(), 100);
            EXPECT_EQ(bill->GS(), QStringLiteral("100"));
        } },
    { "cut both bills, then paste them into the empty division",
        [](Road &r) {
            r.click(r.where(QStringLiteral("sheetcell 1 MC")));
            const QRect second = r.where(QStringLiteral("sheetcell 2 MC"));
            // A shift-click on the second row's name extends the selection from the first row to
            // both bills. The move is synced so the click lands on the cell.
            r.run({ QStringLiteral("mousemove"), QStringLiteral("--sync"),
                QString::number(second.center().x()), QString::number(second.center().y()),
                QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"),
                QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("shift") });
            clickWidget(r, "SpeedButton15");
            // After SpeedButton15 the sheet has no row 1. The 300 ms limit is short because the
            // row is expected never to appear.
            ASSERT_FALSE(r.where(QStringLiteral("sheetcell 1 MC"), 300).isValid()) << "the division is empty";
            // After SpeedButton14 both rows are back. The check then confirms the order and that
            // bill 1 kept its quantity of 100.
            clickWidget(r, "SpeedButton14");
            ASSERT_TRUE(r.where(QStringLiteral("sheetcell 2 MC")).isValid());
        },
        [](const TFBItem *division) {
            EXPECT_EQ(billNames(division),
                (QStringList { QStringLiteral("平整场地"), QStringLiteral("实心砖墙") }));
            EXPECT_DOUBLE_EQ(const_cast<TFBItem *>(division)->GetQDList()->GetItem(0)->SL(), 100);
        } },
    { "give the first bill a quota item with a line that names its own position",
        [](Road &r) {
            // SpeedButton69 on bill 1 adds row 1.1. SpeedButton69 again on 1.1 adds row 1.1.1.
            // Paths read bill → quota item → line.
            r.click(r.where(QStringLiteral("sheetcell 1 MC")));
            clickWidget(r, "SpeedButton69");
            r.click(r.where(QStringLiteral("sheetcell 1.1 MC")));
            clickWidget(r, "SpeedButton69");
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1.1"), "BW", QStringLiteral("S")));
            // The position is S and the formula is S+1, so the line refers to its own position.
            // The saved line keeps the error flag and a quantity of 0, even after three
            // recalculations.
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1.1"), "MC", QStringLiteral("S+1")));

            // Recalculated over and over, it stays an error.
            for (int i = 0; i < 3; ++i)
                r.click(r.where(QStringLiteral("toolbutton tbCalcAll")));
        },
        [](const TFBItem *division) {
            const TGSItem *line = const_cast<TFBItem *>(division)
                                      ->GetQDList()
                                      ->GetItem(0)
                                      ->GetDEList()
                                      ->GetItem(0)
                                      ->GetGSList()
                                      ->GetItem(0);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->BW(), QStringLiteral("S"));
            EXPECT_TRUE(line->IsCalcError());
            EXPECT_EQ(line->SL(), 0);
        } },
    { "type a quota quantity",
        [](Road &r) {
            // Replacing the formula with 2*3 clears the error, and the quota item's typed quantity
            // of 100 is then saved as its quantity.
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1.1"), "MC", QStringLiteral("2*3")));
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1"), "SL", QStringLiteral("100")));
        },
        [](const TFBItem *division) {
            const TDEItem *quota
                = const_cast<TFBItem *>(division)->GetQDList()->GetItem(0)->GetDEList()->GetItem(0);
            EXPECT_DOUBLE_EQ(quota->SL(), 100);
        } },
    { "edit its line: the quota item is the sum of its lines again",
        [](Road &r) { editCell(r, QStringLiteral("1.1.1"), "MC", QStringLiteral("2*4")); },
        [](const TFBItem *division) {
            const TDEItem *quota
                = const_cast<TFBItem *>(division)->GetQDList()->GetItem(0)->GetDEList()->GetItem(0);
            // Editing the line to 2*4 gives 8. The quota item goes back to the sum of its lines,
            // and its typed quantity is empty.
            EXPECT_DOUBLE_EQ(quota->SL(), 8);
            EXPECT_EQ(quota->TypedSL(), QString());
        } },
    { "type the quota quantity again, then clear it",
        [](Road &r) {
            // The quantity is typed as 100 and then cleared. Clearing removes the typed value, so
            // the quota item falls back to its line sum of 8.
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1"), "SL", QStringLiteral("100")));
            ASSERT_NO_FATAL_FAILURE(editCell(r, QStringLiteral("1.1"), "SL", QString()));
        },
        [](const TFBItem *division) {
            const TDEItem *quota
                = const_cast<TFBItem *>(division)->GetQDList()->GetItem(0)->GetDEList()->GetItem(0);
            EXPECT_DOUBLE_EQ(quota->SL(), 8);
            EXPECT_EQ(quota->TypedSL(), QString());
        } },
};

// Steps at full pace that need the sheet to take keys typed right after a click (the first key
// starts the edit of the clicked cell) and to commit units of the pick list. They run after the
// road once `kWalkAfterSheetMends` is true.
constexpr bool kWalkAfterSheetMends = true;
const Step afterSheetMends[] = {
    { "click a quantity cell and type at once",
        [](Road &r) {
            // Clicking the name of row 2 first focuses that row. `clickAndType` then clicks the
            // quantity cell and types 250 with no wait. Escape closes the editor that Enter opened
            // on the next cell.
            const QRect cell = r.where(QStringLiteral("sheetcell 2 SL"));
            ASSERT_TRUE(cell.isValid());
            r.click(r.where(QStringLiteral("sheetcell 2 MC")));
            r.clickAndType(cell, QStringLiteral("250"));
            r.keys({ QStringLiteral("Escape") });
        },
        [](const TFBItem *division) {
            EXPECT_DOUBLE_EQ(const_cast<TFBItem *>(division)->GetQDList()->GetItem(1)->SL(), 250);
        } },
    { "type a unit of the list over the old one",
        [](Road &r) {
            // "t" is typed over the existing unit right after the click. The saved unit must be
            // "t".
            r.clickAndType(r.where(QStringLiteral("sheetcell 2 DW")), QStringLiteral("t"));
            r.keys({ QStringLiteral("Escape") });
        },
        [](const TFBItem *division) {
            EXPECT_EQ(const_cast<TFBItem *>(division)->GetQDList()->GetItem(1)->DW(), QStringLiteral("t"));
        } },
};

// Stops the caller if the probe never reports the rectangle, so a click is never sent to an empty
// rectangle.
void clickOn(Road &road, const QString &question)
{
    const QRect r = road.where(question);
    ASSERT_TRUE(r.isValid()) << question.toStdString();
    road.click(r);
}

// Waits until the cell editor is open with exactly the text.
void waitEditorText(Road &road, const QString &text)
{
    // Polls up to 300 times, 20 ms apart plus each ask's own wait. The state line must show an
    // open editor and end with `text=` followed by exactly the text, so the editor text is read as
    // the last field.
    QString state;
    for (int i = 0; i < 300; ++i) {
        state = road.ask(QStringLiteral("state"));
        if (state.contains(QLatin1String("editor=1")) && state.endsWith(QStringLiteral("text=") + text))
            return;
        QThread::msleep(20);
    }
    FAIL() << "wanted " << text.toStdString() << ", " << state.toStdString();
}

// Opens the unit cell's editor with the mouse, its list with the arrow, and clicks the unit.
void pickUnit(Road &road, const QString &path, const QString &unit)
{
    // Opens the editor by mouse, without F2, then the drop-down arrow, then the list entry.
    // Nothing is committed here; the caller decides how.
    ASSERT_NO_FATAL_FAILURE(openEditor(road, path, "DW", true));
    ASSERT_NO_FATAL_FAILURE(clickOn(road, QStringLiteral("sheeteditor arrow")));
    ASSERT_NO_FATAL_FAILURE(clickOn(road, QStringLiteral("listitem ") + unit));
}

// Opens the first line's formula cell and types the start of a new formula over the old one.
void startFormula(Road &road, const QString &typed)
{
    // Leaves the editor open with the typed start, so the step can go on with clicks on the keypad
    // or menus.
    ASSERT_NO_FATAL_FAILURE(openEditor(road, QStringLiteral("1.1.1"), "MC"));
    road.keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
    road.type(typed);
}

void commitAndLeave(Road &road)
{
    // Enter commits and opens the next cell's editor; Escape closes that one unchanged. The wait
    // then confirms that no editor is open.
    road.keys({ QStringLiteral("Return"), QStringLiteral("Escape") });
    ASSERT_TRUE(road.waitState(QStringLiteral("editor=0")))
        << road.ask(QStringLiteral("state")).toStdString();
}

const TQDItem *bill(const TFBItem *division, int i)
{
    return const_cast<TFBItem *>(division)->GetQDList()->GetItem(i);
}

const TDEItem *firstQuota(const TFBItem *division)
{
    // Follows bill 0 → quota item 0 and returns null when there is no first bill.
    const TQDItem *b = bill(division, 0);
    return b ? const_cast<TQDItem *>(b)->GetDEList()->GetItem(0) : nullptr;
}

const TGSItem *firstLine(const TFBItem *division)
{
    const TDEItem *quota = firstQuota(division);
    return quota ? const_cast<TDEItem *>(quota)->GetGSList()->GetItem(0) : nullptr;
}

// The strings are compared as `std::string` so a failure prints both formulas. Checking that the
// quota item's quantity equals the line's also confirms that the first line alone makes up the
// sum.
void expectFirstLine(const TFBItem *division, const QString &formula, double quantity)
{
    const TGSItem *line = firstLine(division);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->MC().toStdString(), formula.toStdString());
    EXPECT_DOUBLE_EQ(line->SL(), quantity);
    EXPECT_FALSE(line->IsCalcError());
    EXPECT_DOUBLE_EQ(firstQuota(division)->SL(), quantity);
}

// Steps done with the mouse on the sheet's own lists, menus and keypad, keys following the
// clicks at once.
const Step byMouse[] = {
    { "pick units from the unit list: Enter commits one, a click away the other",
        [](Road &r) {
            // The first unit is committed with Enter. The second is committed by clicking another
            // cell, and the wait confirms that click closed the editor.
            ASSERT_NO_FATAL_FAILURE(pickUnit(r, QStringLiteral("1"), QStringLiteral("t")));
            ASSERT_NO_FATAL_FAILURE(commitAndLeave(r));
            ASSERT_NO_FATAL_FAILURE(pickUnit(r, QStringLiteral("2"), QStringLiteral("m3")));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("sheetcell 1 MC")));
            ASSERT_TRUE(r.waitState(QStringLiteral("editor=0")))
                << r.ask(QStringLiteral("state")).toStdString();
        },
        [](const TFBItem *division) {
            EXPECT_EQ(bill(division, 0)->DW().toStdString(), "t");
            EXPECT_EQ(bill(division, 1)->DW().toStdString(), "m3");
        } },
    { "key a formula in on the keypad and the symbol bar between typed keys, then Enter",
        [](Road &r) {
            // The keypad tab is opened first. The sequence is 3, keypad plus, 4, then ")", Home,
            // sbNo2, sbkeyMuilt, "(". Everything after Home goes in before the existing text,
            // giving 2×(3＋4), which is 14.
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("tab pgcDE 虚拟键盘")));
            ASSERT_NO_FATAL_FAILURE(startFormula(r, QStringLiteral("3")));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("widget sbKeyAdd")));
            r.type(QStringLiteral("4"));
            // Then back to the start, where the rest goes in before what is there.
            for (const char *key :
                { "button )", "widget sbKeyHome", "widget sbNo2", "widget sbkeyMuilt", "button (" })
                ASSERT_NO_FATAL_FAILURE(clickOn(r, QString::fromUtf8(key)));
            ASSERT_NO_FATAL_FAILURE(waitEditorText(r, QStringLiteral("2×(3＋4)")));
            ASSERT_NO_FATAL_FAILURE(commitAndLeave(r));
        },
        [](const TFBItem *division) { expectFirstLine(division, QStringLiteral("2×(3＋4)"), 14); } },
    { "the keypad's ESC drops what was typed",
        [](Road &r) {
            // sbLock closes the editor without committing the typed 9. The saved line keeps the
            // previous formula and its quantity of 14.
            ASSERT_NO_FATAL_FAILURE(startFormula(r, QStringLiteral("9")));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("widget sbLock")));
            ASSERT_TRUE(r.waitState(QStringLiteral("editor=0")))
                << r.ask(QStringLiteral("state")).toStdString();
        },
        [](const TFBItem *division) { expectFirstLine(division, QStringLiteral("2×(3＋4)"), 14); } },
    { "put brackets in from the editor's own menu, then type on inside them",
        [](Road &r) {
            // After "2*" is typed, the editor's context menu inserts a pair of brackets with the
            // cursor inside them. 5+1 typed there gives 2×(5+1), which is 12; the typed * is saved
            // as ×.
            ASSERT_NO_FATAL_FAILURE(startFormula(r, QStringLiteral("2*")));
            const QRect editor = r.where(QStringLiteral("sheeteditor"));
            ASSERT_TRUE(editor.isValid());
            r.rightClick(editor);
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("menuitem 套用(..)")));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("menuitem (..)")));
            r.type(QStringLiteral("5+1"));
            ASSERT_NO_FATAL_FAILURE(commitAndLeave(r));
        },
        [](const TFBItem *division) { expectFirstLine(division, QStringLiteral("2×(5+1)"), 12); } },
};

// Presses on one rectangle, moves as a hand does to the other and lets go there.
void drag(Road &road, const QRect &from, const QRect &to)
{
    // Before pressing, the pointer steps one pixel aside and then syncs back to the centre. It
    // then moves in small, paused steps past the drag distance and rests on the target before
    // release, so the toolkit sees a drag and a hover over the target.
    const auto x = [](const QRect &r, int dx = 0) { return QString::number(r.center().x() + dx); };
    const auto y = [](const QRect &r, int dy = 0) { return QString::number(r.center().y() + dy); };
    road.run({ QStringLiteral("mousemove"), x(from, 1), y(from), QStringLiteral("mousemove"),
        QStringLiteral("--sync"), x(from), y(from), QStringLiteral("mousedown"), QStringLiteral("1"),
        QStringLiteral("mousemove"), x(from, 6), y(from, 4), QStringLiteral("sleep"), QStringLiteral("0.1"),
        QStringLiteral("mousemove"), x(from, 20), y(from, 12), QStringLiteral("sleep"), QStringLiteral("0.1"),
        QStringLiteral("mousemove"), x(to), y(to), QStringLiteral("sleep"), QStringLiteral("0.2"),
        QStringLiteral("mousemove"), x(to, 2), y(to), QStringLiteral("sleep"), QStringLiteral("0.2"),
        QStringLiteral("mouseup"), QStringLiteral("1") });
}

// Returns an empty rectangle when the probe never shows the cell. Callers check `isValid` where
// the cell must exist.
QRect cellOf(Road &road, const char *path, const char *column)
{
    return road.where(QStringLiteral("sheetcell %1 %2").arg(QLatin1String(path), QLatin1String(column)));
}

// The waits a hand does not make: the click follows the drop, the keys the click.
const Step byHand[] = {
    { "a refused drop, then a click on a line: 删除项目 deletes the clicked line",
        [](Road &r) {
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("sheetcell 1.1 MC")));
            ASSERT_NO_FATAL_FAILURE(clickWidget(r, "SpeedButton69"));
            ASSERT_TRUE(cellOf(r, "1.1.2", "MC").isValid());
            // A bill is never put among lines: the sheet refuses the drop.
            drag(r, cellOf(r, "2", "MC"), cellOf(r, "1.1.1", "MC"));
            // The click on the new line comes right after the refused drop. SpeedButton11 and the
            // Yes answer must then remove that clicked line, not one the drop touched, so one
            // line, 2×(5+1), remains.
            const QRect clicked = cellOf(r, "1.1.2", "BW");
            ASSERT_TRUE(clicked.isValid());
            r.click(clicked);
            ASSERT_NO_FATAL_FAILURE(clickWidget(r, "SpeedButton11"));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("button 是(Y)")));
            // Without a window manager the closed question leaves no window active.
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("sheetcell 1 BW")));
            EXPECT_FALSE(cellOf(r, "1.1.2", "MC").isValid()) << "the line is gone";
        },
        [](const TFBItem *division) {
            EXPECT_EQ(billNames(division),
                (QStringList { QStringLiteral("平整场地"), QStringLiteral("实心砖墙") }));
            EXPECT_EQ(const_cast<TDEItem *>(firstQuota(division))->GetGSList()->childCount(), 1);
            expectFirstLine(division, QStringLiteral("2×(5+1)"), 12);
        } },
    { "a click on the formula cell of the focused row, keys a while later: they replace the formula",
        [](Road &r) {
            // The click on the position cell focuses row 1.1.1; the click on its formula cell
            // selects it. The keys come after 600 ms and must replace the formula: 3×4 is 12.
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("sheetcell 1.1.1 BW")));
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("sheetcell 1.1.1 MC")));
            QThread::msleep(600);
            r.type(QStringLiteral("3*4"));
            ASSERT_NO_FATAL_FAILURE(commitAndLeave(r));
        },
        [](const TFBItem *division) { expectFirstLine(division, QStringLiteral("3×4"), 12); } },
    { "Tab from the position over the code into the formula cell, keys at once: they replace the formula",
        [](Road &r) {
            // Q1 replaces the position. Two Tabs move on to the formula cell, and the keys typed
            // at once replace the formula with 2×5, which is 10.
            ASSERT_NO_FATAL_FAILURE(openEditor(r, QStringLiteral("1.1.1"), "BW"));
            r.keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
            r.type(QStringLiteral("Q1"));
            r.keys({ QStringLiteral("Tab"), QStringLiteral("Tab") });
            r.type(QStringLiteral("2*5"));
            ASSERT_NO_FATAL_FAILURE(commitAndLeave(r));
        },
        [](const TFBItem *division) {
            EXPECT_EQ(firstLine(division)->BW().toStdString(), "Q1");
            expectFirstLine(division, QStringLiteral("2×5"), 10);
        } },
    { "Ctrl+S with the quantity still in its editor saves the quantity",
        [](Road &r) {
            // The step ends with the editor still open and 88 not committed. The Ctrl+S that
            // `walk` sends must save the editor's value.
            ASSERT_NO_FATAL_FAILURE(openEditor(r, QStringLiteral("2"), "SL"));
            r.keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
            r.type(QStringLiteral("88"));
            // The walk saves with Ctrl+S.
        },
        [](const TFBItem *division) { EXPECT_DOUBLE_EQ(bill(division, 1)->SL(), 88); } },
    { "保存 on the tool bar with the quantity still in its editor saves the quantity",
        [](Road &r) {
            ASSERT_NO_FATAL_FAILURE(openEditor(r, QStringLiteral("2"), "SL"));
            r.keys({ QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
            r.type(QStringLiteral("77"));
            // The old modification time is kept so the wait below can see the tool button's save
            // write the file. The loop gives it up to 500 × 20 ms.
            const QDateTime before = QFileInfo(r.projectFile()).lastModified();
            ASSERT_NO_FATAL_FAILURE(clickOn(r, QStringLiteral("toolbutton tbSaveAs")));
            for (int i = 0; i < 500 && QFileInfo(r.projectFile()).lastModified() == before; ++i)
                QThread::msleep(20);
            ASSERT_NE(QFileInfo(r.projectFile()).lastModified(), before) << "保存 wrote nothing";
            TQNNativeXML saved;
            saved.ReadFromStream(TQNNativeXML::ReadFileToStream(r.projectFile(), true));
            // The file is read here, before `walk` saves again with Ctrl+S, so this line checks
            // that the tool button's own save carried the 77.
            EXPECT_DOUBLE_EQ(bill(firstDivision(&saved), 1)->SL(), 77);
        },
        [](const TFBItem *division) { EXPECT_DOUBLE_EQ(bill(division, 1)->SL(), 77); } },
};

// For each step: act, confirm the program is still running, save and read back, then check. A
// fatal failure in the act or a failed save takes a screenshot into the build folder. Any recorded
// failure writes the saved file next to it, and a fatal one ends the walk.
void walk(Road &r, const Step *steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(step.name);
        step.act(r);
        ASSERT_TRUE(r.running()) << "the program has ended";
        // The screenshot is taken before the assertion returns, while the program still shows the
        // screen the step failed on.
        if (testing::Test::HasFatalFailure())
            r.ask(QStringLiteral("shot ") + qEnvironmentVariable("JSS_BUILD_DIR")
                + QStringLiteral("/xroad-failed.png"));
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const TQNNativeXML *saved = r.save();
        if (!saved)
            r.ask(QStringLiteral("shot ") + qEnvironmentVariable("JSS_BUILD_DIR")
                + QStringLiteral("/xroad-failed.png"));
        ASSERT_NE(saved, nullptr) << "nothing saved; " << r.ask(QStringLiteral("state")).toStdString();
        step.check(firstDivision(saved));
        // `HasFailure` covers the whole test, so once any failure has been recorded, every later
        // step also writes the saved file.
        if (testing::Test::HasFailure()) {
            QFile dump(qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/xroad-saved.xml"));
            if (dump.open(QIODevice::WriteOnly))
                dump.write(TQNNativeXML::ReadFileToStream(r.projectFile(), true));
        }
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
}

} // namespace

// One program run walks the four step arrays in order. Each later array runs only if no fatal
// failure has stopped an earlier one, because every step builds on the sheet left by the one
// before.
TEST(MainRoad, AnEstimatorsDayInTheRealProgram)
{
    Road r;
    ASSERT_TRUE(r.start()) << r.error().toStdString();
    walk(r, road, std::size(road));
    if (kWalkAfterSheetMends && !HasFatalFailure())
        walk(r, afterSheetMends, std::size(afterSheetMends));
    if (!HasFatalFailure())
        walk(r, byMouse, std::size(byMouse));
    if (!HasFatalFailure())
        walk(r, byHand, std::size(byHand));
}
