// The sheet under a practised user's hands: clicks followed at once by keys, units picked
// from the list, the bracket menu of the cell editor, and the formula editor left by a double
// click. Every mouse event goes through the application as the window system's would, so the
// focus moves and editors close as they do for a user.
#include "SheetFixture.h"

#include "model/file/TXMLSaveThread.h"
#include "workspace/dialogs/TfrmGCLGS.h"

#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace jss;

namespace {

class SheetHands : public test::SheetFixture
{
protected:
    void SetUp() override
    {
        // The unit list the frame reads at its star
        ASSERT_TRUE(test::writeAll(
            path(QStringLiteral("单位.txt")), test::gbk(QStringLiteral("m\nm2\nm3\nt\n个\n"))));
        ASSERT_NO_FATAL_FAILURE(test::SheetFixture::SetUp());
        action("acQDFullExpand")->trigger();
        settle();
    }

    TQDItem *bill() const { return division()->GetQDList()->GetItem(0); }
    TDEItem *quota() const { return bill()->GetDEList()->GetItem(0); }
    TGSItem *line() const { return quota()->GetGSList()->GetItem(0); }

    // The cell is scrolled into view first, as a user would.
    QPoint cellCentre(const xml::XmlNode *item, const char *columnId) const
    {
        const ui::TreeNodeId id = sheet->nodeOf(item);
        EXPECT_NE(id, ui::NoNode);
        const int col = sheet->columnById(QString::fromLatin1(columnId));
        sheet->scrollTo(sheet->treeModel()->indexOf(id, col));
        return sheet->cellRect(id, col).center();
    }

    void click(const xml::XmlNode *item, const char *columnId)
    {
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, cellCentre(item, columnId));
    }

    // The row is chosen by a click on its code, then the cell by a second click: the row is
    // selected by then, as it is when a user moves along a row.
    void clickIntoRow(const xml::XmlNode *item, const char *columnId)
    {
        settle();
        click(item, "BH");
        click(item, columnId);
    }

    // The same two clicks, then a pause: the editor opens by itself once no double click came.
    void clickAndWait(const xml::XmlNode *item, const char *columnId)
    {
        clickIntoRow(item, columnId);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(sheet->hasCellEditor());
    }
};

TEST_F(SheetHands, EveryRowShowsItsNumberAndItsQuantity)
{
    const int number = sheet->columnById(QStringLiteral("xh"));
    const struct
    {
        const char *name;
        std::function<xml::XmlNode *()> item;
        const char *quantity; // nil: not checked
    } cases[] = {
        { "bill", [this] { return bill(); }, nullptr },
        { "quota item", [this] { return quota(); }, "140.400" },
        { "line", [this] { return quota()->GetGSList()->GetItem(2); }, "50.400" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ui::TreeNodeId id = sheet->nodeOf(c.item());
        const QString text = sheet->cellText(id, number);
        ASSERT_FALSE(text.isEmpty());
        // The room the number has in its 40-pixel column, whatever the row's depth in the tree.
        EXPECT_GE(sheet->cellRect(id, number).width(), sheet->fontMetrics().horizontalAdvance(text) + 4);
        if (c.quantity) {
            EXPECT_EQ(cell(c.item(), "SL"), QString::fromLatin1(c.quantity));
        }
    }
}

TEST_F(SheetHands, AColouredRowIsColouredUnderItsIndentationToo)
{
    // Rows neither focused nor selected, at each depth of the tree.
    focusCell(bill(), "BW");
    settle();
    const QImage shot = sheet->viewport()->grab().toImage();
    const int mc = sheet->columnById(QStringLiteral("MC"));
    for (const xml::XmlNode *item :
        { static_cast<const xml::XmlNode *>(quota()), static_cast<const xml::XmlNode *>(line()) }) {
        const ui::TreeNodeId id = sheet->nodeOf(item);
        const QColor back = sheet->cellStyle(id, mc).background;
        ASSERT_TRUE(back.isValid());
        const QRect cell = sheet->cellRect(id, mc);
        // Left of the cell's text, inside the room the tree's indentation takes.
        const QPoint inIndentation(sheet->columnViewportPosition(mc) + 3, cell.center().y());
        ASSERT_LT(inIndentation.x(), cell.left());
        EXPECT_EQ(QColor(shot.pixel(shot.devicePixelRatio() * inIndentation)).name(), back.name());
    }
}

TEST_F(SheetHands, KeysRightAfterAClickGoIntoTheClickedCellAndReplaceItsText)
{
    const struct
    {
        const char *name;
        std::function<xml::XmlNode *()> item;
        const char *column;
        const char *typed;
        std::function<void()> check;
    } cases[] = {
        { "a bill's quantity", [this] { return bill(); }, "SL", "100",
            [this] { EXPECT_DOUBLE_EQ(bill()->SL(), 100); } },
        { "a quota item's quantity", [this] { return quota(); }, "SL", "25",
            [this] { EXPECT_DOUBLE_EQ(quota()->SL(), 25); } },
        { "a line's formula", [this] { return line(); }, "MC", "7+1",
            [this] {
                EXPECT_EQ(line()->MC(), QStringLiteral("7+1"));
                EXPECT_DOUBLE_EQ(line()->SL(), 8);
            } },
        { "a bill's unit, one of the list", [this] { return bill(); }, "DW", "m3",
            [this] { EXPECT_EQ(bill()->DW(), QStringLiteral("m3")); } },
        { "a quota item's unit, one of the list", [this] { return quota(); }, "DW", "t",
            [this] { EXPECT_EQ(quota()->DW(), QStringLiteral("t")); } },
        { "a line's position", [this] { return line(); }, "BW", "L",
            [this] { EXPECT_EQ(line()->BW(), QStringLiteral("L")); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickIntoRow(c.item(), c.column);
        // No pause: the keys come while a click on a selected cell still waits to see whether
        // it is a double click.
        test::typeIntoFocus(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        c.check();
        EXPECT_FALSE(sheet->hasCellEditor());
    }
}

TEST_F(SheetHands, AUnitPickedFromTheListIsCommitted)
{
    const struct
    {
        const char *name;
        std::function<void(QComboBox &)> pick;
    } cases[] = {
        { "with the mouse in the open list",
            [](QComboBox &combo) {
                QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(combo.width() - 4, combo.height() / 2));
                QAbstractItemView *list = combo.view();
                ASSERT_TRUE(list->isVisible());
                const QModelIndex m3 = list->model()->index(combo.findText(QStringLiteral("m3")), 0);
                // The hand moves onto the item, then clicks it.
                const QPoint at = list->visualRect(m3).center();
                QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &move);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            } },
        { "with the arrow key",
            [](QComboBox &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bill()->SetDW(QStringLiteral("m2"));
        settle();
        // The virtual screen hands the activation to the list's pop-up and leaves it there;
        // a window system gives it back to the frame.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        ASSERT_NO_FATAL_FAILURE(clickAndWait(bill(), "DW"));
        auto *combo = qobject_cast<QComboBox *>(sheet->cellEditor());
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->findText(QStringLiteral("m3")), combo->findText(QStringLiteral("m2")) + 1);
        c.pick(*combo);
        EXPECT_EQ(combo->currentText(), QStringLiteral("m3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(bill()->DW(), QStringLiteral("m3"));
        EXPECT_EQ(cell(bill(), "DW"), QStringLiteral("m3"));
    }
}

TEST_F(SheetHands, TheCellEditorsMenuOffersTheBracketsInChinese)
{
    ASSERT_NO_FATAL_FAILURE(clickAndWait(line(), "MC"));
    auto *memo = qobject_cast<QPlainTextEdit *>(sheet->cellEditor());
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("12×3.6"));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_Right);
    QTest::keyClick(memo, Qt::Key_Right);

    // The right button inside the editor, through the window as the window system sends i
    QWidget *inside = memo->viewport();
    QWindow *window = inside->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = inside->mapTo(inside->window(), QPoint(4, inside->height() / 2));
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(sheet->hasCellEditor());
    QAction *brackets = nullptr;
    for (QAction *a : menu->actions()) {
        EXPECT_FALSE(a->text().contains(QLatin1String("&Undo")) || a->text().contains(QLatin1String("Paste")))
            << a->text().toStdString();
        if (a->text() == QStringLiteral("套用(..)"))
            brackets = a;
    }
    ASSERT_NE(brackets, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(brackets).center());
    QMenu *sub = brackets->menu();
    ASSERT_NE(sub, nullptr);
    // The submenu opens a moment after the click.
    EXPECT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }));
    QAction *round = sub->findChild<QAction *>(QStringLiteral("mniBracket"));
    ASSERT_NE(round, nullptr);
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(round).center());
    settle();
    // The virtual screen leaves the activation with the closed menu; a window system gives it
    // back to the frame.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    settle();

    ASSERT_TRUE(sheet->hasCellEditor());
    EXPECT_EQ(sheet->editorText(), QStringLiteral("12()×3.6"));
    EXPECT_EQ(sheet->editorCaret(), 3);
    EXPECT_EQ(line()->MC(), QStringLiteral("12()×3.6"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(SheetHands, NoCellEditorIsLeftOpenWhenTheFormulaEditorCloses)
{
    const QString name = bill()->MC();
    clickIntoRow(bill(), "MC");
    bool shown = false;
    test::whenModal<TfrmGCLGS>([&shown](TfrmGCLGS *dialog) {
        shown = true;
        // The estimator reads the formula for a while before leaving.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The second click of a double click on the selected row.
    const QPoint at = cellCentre(bill(), "MC");
    QTest::mousePress(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(sheet->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(shown);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(sheet->hasCellEditor());
    EXPECT_EQ(bill()->MC(), name);
}

TEST_F(SheetHands, AnEditorOpenedByAClickOrTabHoldsTheTextTheKeysReplaceAndF2EditsAtTheEnd)
{
    const QString formula = line()->MC();
    const QString position = line()->BW();
    const struct
    {
        const char *name;
        std::function<void()> open;
        const char *typed;
        std::function<void()> check;
    } cases[] = {
        { "a click on the focused row's formula, then a pause", [this] { clickAndWait(line(), "MC"); }, "5",
            [this] { EXPECT_EQ(line()->MC(), QStringLiteral("5")); } },
        { "a click on the focused row's quantity, then a pause", [this] { clickAndWait(bill(), "SL"); }, "7",
            [this] { EXPECT_DOUBLE_EQ(bill()->SL(), 7); } },
        { "Tab from the code's editor into the formula",
            [this] {
                clickAndWait(line(), "BH");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_TRUE(sheet->hasCellEditor());
            },
            "9", [this] { EXPECT_EQ(line()->MC(), QStringLiteral("9")); } },
        { "F2 on the formula",
            [this, &formula] {
                line()->SetMC(formula);
                focusCell(line(), "MC");
                QTest::keyClick(sheet, Qt::Key_F2);
            },
            "+1", [&] { EXPECT_EQ(line()->MC(), formula + QStringLiteral("+1")); } },
        { "F2 on the position",
            [this] {
                focusCell(line(), "BW");
                QTest::keyClick(sheet, Qt::Key_F2);
            },
            "2", [&] { EXPECT_EQ(line()->BW(), position + QStringLiteral("2")); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.open());
        ASSERT_TRUE(sheet->hasCellEditor());
        // However long the user waits, the keys meet the same editor.
        QTest::qWait(200);
        test::typeIntoFocus(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        c.check();
    }
}

TEST_F(SheetHands, SavingTakesTheOpenEditorsTextOrRefusesWhileItCannotGoIn)
{
    const auto savedBill = [this] {
        EXPECT_TRUE(QTest::qWaitFor([] { return SaveThread.isNull(); }, 10000));
        TQNNativeXML saved;
        saved.ReadFromStream(TQNNativeXML::ReadFileToStream(m_file, true));
        return saved.DXGCItem()
            ->DWGCList()
            ->GetItem(0)
            ->GetFBList()
            ->GetItem(0)
            ->GetQDList()
            ->GetItem(0)
            ->SL();
    };
    const auto pressSave
        = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); };
    ASSERT_NO_FATAL_FAILURE(clickAndWait(bill(), "SL"));
    test::typeIntoFocus(QStringLiteral("88"));
    pressSave();
    EXPECT_DOUBLE_EQ(bill()->SL(), 88);
    EXPECT_DOUBLE_EQ(savedBill(), 88);

    // A quantity that does not evaluate: the user is told, the editor keeps the text, the file
    // stays as it was.
    const QByteArray before = test::readAll(m_file);
    ASSERT_NO_FATAL_FAILURE(clickAndWait(bill(), "SL"));
    test::typeIntoFocus(QStringLiteral("2*"));
    m_dialogs.service().clearShown();
    pressSave();
    settle();
    EXPECT_EQ(m_dialogs.service().shownTexts().size(), 1);
    EXPECT_TRUE(SaveThread.isNull());
    EXPECT_EQ(test::readAll(m_file), before);
    ASSERT_TRUE(sheet->hasCellEditor());
    EXPECT_EQ(sheet->editorText(), QStringLiteral("2*"));
    EXPECT_DOUBLE_EQ(bill()->SL(), 88);
}

TEST_F(SheetHands, AfterARefusedDropTheNextClickChoosesWhatDeleteTakes)
{
    QWindow *window = sheet->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto at = [this](const xml::XmlNode *item, const char *column) {
        return sheet->viewport()->mapTo(sheet->window(), cellCentre(item, column));
    };
    TQDItem *second = division()->GetQDList()->GetItem(1);
    TGSItem *clicked = quota()->GetGSList()->GetItem(1);
    const QPoint from = at(second, "BW");
    const QPoint to = at(line(), "MC");
    // Through the window, as the window system sends them: the drag runs its own loop, in which
    // the hand moves on and lets go over a line, where a bill is never put.
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(3, 2));
    bool dropped = false;
    QTimer::singleShot(50, sheet, [&] {
        QTest::mouseMove(window, to);
        QTest::mouseMove(window, to + QPoint(2, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, to + QPoint(2, 0));
        dropped = true;
    });
    QTest::mouseMove(window, from + QPoint(30, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; }));
    settle();
    ASSERT_EQ(division()->GetQDList()->GetItem(1), second);

    // A click at once on another row: it is the row delete acts on.
    QTest::mouseClick(window, Qt::LeftButton, {}, at(clicked, "BW"));
    settle();
    EXPECT_EQ(sheet->focusedItem(), clicked);
    const std::vector<ui::TreeNodeId> selected = sheet->selectedNodes();
    ASSERT_EQ(selected.size(), 1U);
    EXPECT_EQ(sheet->itemOf(selected.front()), clicked);
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("SpeedButton11")), Qt::LeftButton);
    settle();
    EXPECT_EQ(division()->GetQDList()->childCount(), 2);
    EXPECT_EQ(quota()->GetGSList()->childCount(), 2);
    EXPECT_NE(quota()->GetGSList()->GetItem(1), clicked);
}

} // namespace
