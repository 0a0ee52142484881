// The bill library maintenance window: the edition tree, searches, bills added by code with
// their three refusals, edits written back (initials with the name), a code change that takes
// the work contents and features along, deletes of the three tables.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "OtherWriter.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "services/pinyin/Pinyin.h"
#include "services/ui/QDLibraryTree.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

using namespace jss;

namespace {

class BillWindow : public test::MaintenanceFixture
{
protected:
    static std::unique_ptr<TfrmWHQDK> open() { return openWindow<TfrmWHQDK>(); }

    // Selects the tree node with this key, loading the levels below the editions on the way.
    static void selectNode(TfrmWHQDK &w, const QString &key)
    {
        for (int i = 0; i < w.tvQD->topLevelItemCount(); ++i)
            w.tvQD->topLevelItem(i)->setExpanded(true);
        QTreeWidgetItemIterator it(w.tvQD);
        for (; *it; ++it)
            if (qdNodeKey(*it) == key) {
                w.tvQD->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << key.toStdString();
    }

    QString qdk(const QString &field, const QString &where)
    {
        return column(dm->ddSysQD,
            QStringLiteral("Select * from QDK Where ") + where + QStringLiteral(" Order by QD_ID"), field);
    }
    QString children(const QString &table)
    {
        return column(dm->ddSysQD, QStringLiteral("Select * from ") + table + QStringLiteral(" Order by ID"),
            QStringLiteral("QD_NO"));
    }
    QString codes(const TfrmWHQDK &w) { return gridColumn(*w.asgWHQDK, 1).join(QLatin1Char(',')); }
};

TEST_F(BillWindow, NodeShowsBillsBeginningWithItsCodeInLibraryOrder)
{
    auto w = open();
    ASSERT_EQ(w->tvQD->topLevelItemCount(), 2);
    EXPECT_EQ(w->tvQD->topLevelItem(1)->text(0), QStringLiteral("13清单"));
    selectNode(*w, QStringLiteral("010401"));
    EXPECT_EQ(codes(*w), QStringLiteral("010401003,闽010401901,010401001"));
    selectNode(*w, QStringLiteral("0104"));
    EXPECT_EQ(codes(*w), QStringLiteral("010401003,闽010401901,010401001,0104"));
    selectNode(*w, QStringLiteral("2013清单"));
    EXPECT_EQ(codes(*w), QString());
}

TEST_F(BillWindow, SearchByFieldWordsAndExactMatch)
{
    const SearchCase cases[] = {
        { 1, "砖 墙", false, "010401003,闽010401901" }, // ordered by code
        { 0, "0104010", false, "010401001,010401003" },
        { 1, "砖基础", true, "010401001" },
        { 0, "it's", false, "" },
        { 0, "", false, "010101001,0104,010401001,010401003,闽010401901" },
    };
    auto w = open();
    expectSearches(*w, "edtQD_SX", cases);
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

TEST_F(BillWindow, NewBillIsCheckedThenInsertedAndTheGridRefilled)
{
    struct Case
    {
        int col;
        const char *text;
        const char *message; // empty: inserted
    };
    const Case cases[] = {
        { 2, "砖墙", "请先输入清单编号！" },
        { 1, "0104", "清单编号 '0104' 已经存在！" }, // before the length is tested
        { 1, "01040100", "请输入九位的清单编号！" },
        { 1, "010401007", "" },
        { 1, "010401008001", "" },
    };
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    ui::StringGrid &grid = *w->asgWHQDK;
    for (const Case &c : cases) {
        dialogs.service().clearShown();
        w->findChild<QAction *>(QStringLiteral("acAddQD"))->trigger();
        const int row = grid.currentRow();
        ASSERT_EQ(row, grid.rowCount() - 1) << c.text;
        typeCell(grid, c.col, row, QString::fromUtf8(c.text));
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(dialogs.service().shown().isEmpty()) << c.text;
            EXPECT_EQ(
                qdk(QStringLiteral("QD_NA"), QStringLiteral("QD_NO='%1'").arg(QString::fromUtf8(c.text))),
                QString());
            // Refilled with the node's statement: the new code begins with it, so it shows.
            EXPECT_TRUE(gridColumn(grid, 1).contains(QString::fromUtf8(c.text))) << c.text;
        } else {
            ASSERT_EQ(dialogs.service().shownTexts(), QStringList { message }) << c.text;
            // Nothing written, the typed text stays.
            EXPECT_EQ(grid.cellText(c.col, row), QString::fromUtf8(c.text));
            EXPECT_EQ(qdk(QStringLiteral("QD_ID"), QStringLiteral("QD_ID>5")), QString());
            grid.setRowCount(row);
        }
    }
    EXPECT_EQ(
        qdk(QStringLiteral("QD_NO"), QStringLiteral("QD_ID>5")), QStringLiteral("010401007,010401008001"));

    // A new code the node's statement does not match stays in view, last, with the cursor on it.
    w->findChild<QAction *>(QStringLiteral("acAddQD"))->trigger();
    typeCell(grid, 1, grid.currentRow(), QStringLiteral("020101001"));
    EXPECT_EQ(qdk(QStringLiteral("QD_ID"), QStringLiteral("QD_NO='020101001'")), QStringLiteral("8"));
    ASSERT_EQ(gridColumn(grid, 1).last(), QStringLiteral("020101001"));
    EXPECT_EQ(gridColumn(grid, 1).size(), 6);
    EXPECT_EQ(grid.cellText(0, grid.currentRow()), QStringLiteral("6"));
    EXPECT_EQ(grid.cellText(1, grid.currentRow()), QStringLiteral("020101001"));
    // Its name goes to it.
    typeCell(grid, 2, grid.currentRow(), QStringLiteral("新清单"));
    EXPECT_EQ(qdk(QStringLiteral("QD_NA"), QStringLiteral("QD_ID=8")), QStringLiteral("新清单"));
    // Each takes the edition of the node selected, so the edition's listings find it.
    EXPECT_EQ(qdk(QStringLiteral("QDLB"), QStringLiteral("QD_ID>5")), QStringLiteral("2013,2013,2013"));
    // And the section: the node is one.
    EXPECT_EQ(
        qdk(QStringLiteral("SE_NO"), QStringLiteral("QD_ID>5")), QStringLiteral("010401,010401,010401"));

    // Another node drops the bills added from view.
    selectNode(*w, QStringLiteral("0104"));
    EXPECT_FALSE(gridColumn(grid, 1).contains(QStringLiteral("020101001")));
    // A chapter is no section: a bill added there has its edition alone.
    w->findChild<QAction *>(QStringLiteral("acAddQD"))->trigger();
    typeCell(grid, 1, grid.currentRow(), QStringLiteral("010402001"));
    EXPECT_EQ(qdk(QStringLiteral("QDLB"), QStringLiteral("QD_NO='010402001'")), QStringLiteral("2013"));
    EXPECT_EQ(qdk(QStringLiteral("SE_NO"), QStringLiteral("QD_NO='010402001'")), QString());
}

TEST_F(BillWindow, EditsAreWrittenAndTheInitialsFollowTheName)
{
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    ui::StringGrid &grid = *w->asgWHQDK;
    typeCell(grid, 2, 1, QStringLiteral("砖墙"));
    typeCell(grid, 3, 1, QStringLiteral("m2"));
    typeCell(grid, 4, 1, QStringLiteral("按面积计算"));
    const QString row = QStringLiteral("QD_NO='010401003'");
    EXPECT_EQ(qdk(QStringLiteral("QD_NA"), row), QStringLiteral("砖墙"));
    EXPECT_EQ(qdk(QStringLiteral("QD_SX"), row), GetPYCode(QStringLiteral("砖墙"), PYKeepSymbols, 255));
    EXPECT_EQ(qdk(QStringLiteral("QD_SX"), row), QStringLiteral("ZQ"));
    EXPECT_EQ(qdk(QStringLiteral("QD_DW"), row), QStringLiteral("m2"));
    EXPECT_EQ(qdk(QStringLiteral("JSGZ"), row), QStringLiteral("按面积计算"));
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

// Another program writing the library refuses the edits: after each message the cell shows
// what the library holds again.
TEST_F(BillWindow, RefusedEditsShowWhatTheLibraryHoldsAgain)
{
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    w->library().setBusyTimeout(50);
    ui::StringGrid &grid = *w->asgWHQDK;
    const QString row = QStringLiteral("QD_NO='010401003'");
    const struct
    {
        int col;
        const char *field;
    } cases[] = { { 2, "QD_NA" }, { 3, "QD_DW" }, { 4, "JSGZ" } };
    test::OtherWriter other(appPath(QStringLiteral("Data/清单库.mdb")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        dialogs.service().clearShown();
        const QString stored = qdk(QString::fromLatin1(c.field), row);
        typeCell(grid, c.col, 1, QStringLiteral("拒绝的文字"));
        ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
        EXPECT_TRUE(dialogs.service().shownTexts().constFirst().contains(QStringLiteral("正被其他程序使用")));
        EXPECT_EQ(grid.cellText(c.col, 1), stored);
    }
}

// Typed as a user types, the event loop running after every key: Down and Tab move the
// cursor themselves, so the next value lands where the user moved; Enter moves on once.
TEST_F(BillWindow, TheCursorMovesOnceWhateverKeyEndsTheEdit)
{
    struct Case
    {
        const char *name;
        int col;
        int row;
        const char *first;
        Qt::Key commit;
        const char *second;
        const char *expected; // QD_NA|QD_DW|JSGZ of bills 1 and 2, joined by ","
    };
    const Case cases[] = {
        { "down", 3, 1, "kg", Qt::Key_Down, "m", "砖墙|kg|rule1,砖砌挡土墙|m|rule2" },
        { "tab", 2, 1, "brick", Qt::Key_Tab, "t", "brick|t|rule1,砖砌挡土墙|m3|rule2" },
        { "enter", 2, 2, "wall", Qt::Key_Return, "m4", "砖墙|m3|rule1,wall|m4|rule2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dm->ddSysQD.execute(
            QStringLiteral("Update QDK Set QD_NA='砖墙', QD_DW='m3', JSGZ='rule1' Where QD_ID=1"));
        dm->ddSysQD.execute(
            QStringLiteral("Update QDK Set QD_NA='砖砌挡土墙', QD_DW='m3', JSGZ='rule2' Where QD_ID=2"));
        auto w = open();
        selectNode(*w, QStringLiteral("010401"));
        ui::StringGrid &grid = *w->asgWHQDK;
        const auto press = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(c.col, c.row).center());
        test::typeIntoFocus(QString::fromUtf8(c.first));
        press(c.commit);
        test::typeIntoFocus(QString::fromUtf8(c.second));
        press(Qt::Key_Return);
        QStringList rows;
        for (const char *id : { "1", "2" }) {
            const QString where = QStringLiteral("QD_ID=") + QLatin1String(id);
            rows << qdk(QStringLiteral("QD_NA"), where) + QLatin1Char('|')
                    + qdk(QStringLiteral("QD_DW"), where) + QLatin1Char('|')
                    + qdk(QStringLiteral("JSGZ"), where);
        }
        EXPECT_EQ(rows.join(QLatin1Char(',')), QString::fromUtf8(c.expected));
        EXPECT_TRUE(dialogs.service().shown().isEmpty());
    }
}

// Closed while a cell is being typed: the window goes without handling the edit half gone.
TEST_F(BillWindow, ClosingWhileACellIsTypedIsSafe)
{
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    ui::StringGrid &grid = *w->asgWHQDK;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(3, 1).center());
    test::typeIntoFocus(QStringLiteral("zz"));
    ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr);
    w.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(qdk(QStringLiteral("QD_DW"), QStringLiteral("QD_ID=1")), QStringLiteral("m3"));
}

TEST_F(BillWindow, CodeChangeKeepsLaterEditsAndChildRows)
{
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    ui::StringGrid &grid = *w->asgWHQDK;

    // To a code that exists: refused, nothing written, the cell shows the library's code.
    typeCell(grid, 1, 1, QStringLiteral("010401001"));
    EXPECT_EQ(
        dialogs.service().shownTexts(), QStringList { QStringLiteral("清单编号 '010401001' 已经存在！") });
    EXPECT_EQ(qdk(QStringLiteral("QD_NO"), QStringLiteral("QD_ID=1")), QStringLiteral("010401003"));
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("010401003"));

    dialogs.service().clearShown();
    typeCell(grid, 1, 1, QStringLiteral("010401009"));
    typeCell(grid, 2, 1, QStringLiteral("多孔砖墙"));
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
    EXPECT_EQ(qdk(QStringLiteral("QD_NO"), QStringLiteral("QD_ID=1")), QStringLiteral("010401009"));
    EXPECT_EQ(qdk(QStringLiteral("QD_NA"), QStringLiteral("QD_ID=1")), QStringLiteral("多孔砖墙"));
    EXPECT_EQ(children(QStringLiteral("QDZY")), QStringLiteral("010401009,010401001"));
    EXPECT_EQ(children(QStringLiteral("XMTZ")), QStringLiteral("010401009,010401001"));

    // An emptied code would lose the row: refused.
    typeCell(grid, 1, 1, QString());
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { QStringLiteral("请先输入清单编号！") });
    EXPECT_EQ(qdk(QStringLiteral("QD_NO"), QStringLiteral("QD_ID=1")), QStringLiteral("010401009"));
}

TEST_F(BillWindow, DeleteRemovesFeaturesContentsAndBills)
{
    auto w = open();
    selectNode(*w, QStringLiteral("010401"));
    ui::StringGrid &grid = *w->asgWHQDK;
    grid.selectRowRange(1, 2);
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    w->findChild<QAction *>(QStringLiteral("acDeleteQD"))->trigger();
    EXPECT_EQ(codes(*w), QStringLiteral("010401003,闽010401901,010401001"));

    grid.selectRowRange(1, 2);
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    w->findChild<QAction *>(QStringLiteral("acDeleteQD"))->trigger();
    EXPECT_EQ(dialogs.service().shownTexts().last(), QStringLiteral("是否删除当前选择的清单项目？"));
    EXPECT_EQ(codes(*w), QStringLiteral("010401001"));
    EXPECT_EQ(children(QStringLiteral("QDZY")), QStringLiteral("010401001"));
    EXPECT_EQ(children(QStringLiteral("XMTZ")), QStringLiteral("010401001"));
    EXPECT_EQ(
        qdk(QStringLiteral("QD_NO"), QStringLiteral("QD_NO Like '*0104010*'")), QStringLiteral("010401001"));
}

// Without the bill library the window says once which file is missing and what to do; the
// keys typed into its search box after that say nothing more.
TEST_F(BillWindow, AMissingLibraryIsNamedOnceNotAtEveryKey)
{
    const QString file = appPath(QStringLiteral("Data/清单库.mdb"));
    dm->ddSysQD.close();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_FALSE(OpenDatabase(dm->ddSysQD, file));
    auto w = open();
    ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
    const QString said = dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(said.contains(QStringLiteral("“%1”").arg(file))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("安装包"))) << said.toStdString();
    auto *search = w->findChild<QLineEdit *>(QStringLiteral("edtQD_SX"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("tf"));
    EXPECT_EQ(dialogs.service().shownTexts().size(), 1)
        << dialogs.service().shownTexts().join(u'|').toStdString();
}

TEST_F(BillWindow, CommandBringsTheOneWindowBack)
{
    test::MdiHost host;
    host.frame.show();
    ShowBillLibraryMaintenance(host);
    ShowBillLibraryMaintenance(host);
    ASSERT_EQ(host.area->subWindowList().size(), 1);
    QMdiSubWindow *sub = host.area->subWindowList().constFirst();
    EXPECT_EQ(sub->widget()->objectName(), QStringLiteral("frmWHQDK"));
    sub->showMinimized();
    ShowBillLibraryMaintenance(host);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(host.area->subWindowList().size(), 1);
}

} // namespace
