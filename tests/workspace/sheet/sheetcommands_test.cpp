// The calculation sheet's commands on the rows of a division, with their messages.
#include "SheetFixture.h"

#include "platform/text/Gbk.h"
#include "services/clipboard/ClipBoard.h"
#include "workspace/frame/ProgramState.h"

#include <QToolButton>

using namespace jss;

namespace {

class SheetCommands : public test::SheetFixture
{
protected:
    // Reads the list from the current division on every call, so it still holds after the list is
    // cleared or the sheet is rebuilt.
    TQDList *bills() const { return division()->GetQDList(); }
    QStringList billNames() const
    {
        QStringList names;
        for (int i = 0; i < bills()->childCount(); ++i)
            names << bills()->GetItem(i)->MC();
        return names;
    }
    // Settles first so the sheet's nodes match the model, then clears the selection, so only the
    // items given end up selected.
    void selectRows(std::initializer_list<const xml::XmlNode *> items)
    {
        settle();
        sheet->clearSelection();
        for (const xml::XmlNode *item : items)
            sheet->selectNode(sheet->nodeOf(item), true);
    }
    // A click on a button of the bar under the sheet.
    void clickButton(const char *name)
    {
        auto *button = m_window->findChild<QToolButton *>(QString::fromLatin1(name));
        // An ASSERT in this helper ends only the helper, so the test after it goes on without a
        // click.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens every bill and quota item so that the rows of quota items and lines are shown before
    // tests select, focus or drop on them.
    void expandAll()
    {
        action("acQDFullExpand")->trigger();
        settle();
    }
};

TEST_F(SheetCommands, AnEmptyDivisionTakesABillButNoChildBeforeIt)
{
    bills()->Clear();
    settle();
    ASSERT_EQ(sheet->nodeCount(), 0);
    m_dialogs.service().clearShown();
    // With no bill in the division there is nothing to take a quota item: a message, and nothing
    // is added.
    action("acAddZXM")->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList { QStringLiteral("请先增加清单项目后，再添加定额子项！") });
    action("acAddDE")->trigger();
    settle();
    ASSERT_EQ(bills()->childCount(), 1);
    EXPECT_EQ(sheet->nodeCount(), 1);
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), bills()->GetItem(0));
    // Add and insert put a blank bill after and before the focused one; the focus stays.
    TQDItem *first = bills()->GetItem(0);
    first->SetMC(QStringLiteral("甲"));
    // Add puts a blank bill after 甲 to give [甲, blank], then insert puts one before it to give
    // [blank, 甲, blank]; the focus stays on 甲 throughout.
    action("acAddDE")->trigger();
    action("acInsertDE")->trigger();
    settle();
    EXPECT_EQ(billNames(), (QStringList { QString(), QStringLiteral("甲"), QString() }));
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), first);
}

TEST_F(SheetCommands, RebuildsKeepTheFocusedRowAndTheStoredExpandedStates)
{
    // Thirty bills in a sheet 200 pixels high make it scroll, so the top row is not the first one
    // and must be kept apart from the focused one.
    for (int i = 0; i < 30; ++i)
        bills()->Add()->SetMC(QStringLiteral("清单%1").arg(i));
    bills()->GetItem(0)->SetIsExpanded(true);
    settle();
    TQDItem *focused = bills()->GetItem(20);
    sheet->resize(600, 200);
    sheet->setFocusedNode(sheet->nodeOf(focused));
    sheet->setTopNode(sheet->nodeOf(bills()->GetItem(15)));
    const xml::XmlNode *top = sheet->itemOf(sheet->topNode());
    // The rebuild finds the focused row and the top row again by their items.
    sheet->refresh();
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), focused);
    EXPECT_EQ(sheet->itemOf(sheet->topNode()), top);
    // The bill is open, its quota item closed as stored.
    TQDItem *open = bills()->GetItem(0);
    EXPECT_TRUE(sheet->isNodeExpanded(sheet->nodeOf(open)));
    EXPECT_FALSE(sheet->isNodeExpanded(sheet->nodeOf(open->GetDEList()->GetItem(0))));

    // Full collapse closes every bill on the sheet and writes the closed state back to each bill,
    // so both are checked.
    action("acQDFullCollapse")->trigger();
    settle();
    for (int i = 0; i < bills()->childCount(); ++i) {
        EXPECT_FALSE(bills()->GetItem(i)->IsExpanded());
        EXPECT_FALSE(sheet->isNodeExpanded(sheet->nodeOf(bills()->GetItem(i))));
    }
}

TEST_F(SheetCommands, CopiedBillsArePastedInOrderBeforeTheFocusedOne)
{
    // A third bill gives the paste a focused row that comes after the two that are copied.
    bills()->Add()->SetMC(QStringLiteral("第三"));
    const QStringList before = billNames();
    selectRows({ bills()->GetItem(0), bills()->GetItem(1) });
    action("acCopyDE")->trigger();
    sheet->setFocusedNode(sheet->nodeOf(bills()->GetItem(2)));
    action("acPasteDE")->trigger();
    settle();
    // The copies go before the focused third bill in their own order: [first, second, first,
    // second, third].
    EXPECT_EQ(billNames(), (QStringList { before[0], before[1], before[0], before[1], before[2] }));
    // A pasted bill brings its quota items and lines.
    EXPECT_EQ(bills()->GetItem(2)->GetDEList()->GetItem(0)->GetGSList()->childCount(), 3);
}

// Without a focused row the copies go to the end of the division, still in their order: into
// a division that has bills, and into an empty one.
TEST_F(SheetCommands, CopiedBillsPastedWithoutAFocusedRowKeepTheirOrder)
{
    const QStringList before = billNames();
    ASSERT_EQ(before.size(), 2);
    selectRows({ bills()->GetItem(0), bills()->GetItem(1) });
    // SpeedButton1 copies the two selected bills; clearing the current index then leaves no
    // focused row for SpeedButton14 to paste before.
    clickButton("SpeedButton1");
    sheet->selectionModel()->clearCurrentIndex();
    ASSERT_EQ(sheet->focusedNode(), ui::NoNode);
    clickButton("SpeedButton14");
    settle();
    EXPECT_EQ(billNames(), before + before);

    // In an empty division the same paste gives just the two copies.
    bills()->Clear();
    settle();
    ASSERT_EQ(sheet->nodeCount(), 0);
    clickButton("SpeedButton14");
    settle();
    EXPECT_EQ(billNames(), before);
}

TEST_F(SheetCommands, PastesOfTheWrongLevelAndDamagedDataAddNothing)
{
    expandAll();
    TDEItem *quota = bills()->GetItem(0)->GetDEList()->GetItem(0);
    selectRows({ quota->GetGSList()->GetItem(0) });
    action("acCopyDE")->trigger();
    // A copied line fits only among lines, so a bill and a quota item as the target both refuse it
    // with the same message, and the quota item keeps its three lines.
    const struct
    {
        const xml::XmlNode *focus;
        QString message;
    } refused[] = {
        { bills()->GetItem(1),
            QStringLiteral("当前剪切板中的数据是计算式项目,请为其选择要粘贴到的计算式位置!") },
        { quota, QStringLiteral("当前剪切板中的数据是计算式项目,请为其选择要粘贴到的计算式位置!") },
    };
    for (const auto &c : refused) {
        m_dialogs.service().clearShown();
        sheet->setFocusedNode(sheet->nodeOf(c.focus));
        action("acPasteDE")->trigger();
        EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { c.message });
        EXPECT_EQ(quota->GetGSList()->childCount(), 3);
    }
    // A copied quota item is refused on a bill row, with the message for quota items.
    selectRows({ quota });
    action("acCopyDE")->trigger();
    m_dialogs.service().clearShown();
    sheet->setFocusedNode(sheet->nodeOf(bills()->GetItem(1)));
    action("acPasteDE")->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList { QStringLiteral("当前剪切板中的数据是定额项目,请为其选择要粘贴到的定额位置!") });

    const int count = bills()->childCount();
    // A cut-off element placed on the clipboard under the quota format adds no bill and shows one
    // message.
    StreamToClipboard(test::gbk(QStringLiteral("<qd mc=\"半截")), CF_JSS_DE);
    m_dialogs.service().clearShown();
    action("acPasteDE")->trigger();
    EXPECT_EQ(bills()->childCount(), count);
    EXPECT_EQ(m_dialogs.service().shown().size(), 1);
}

TEST_F(SheetCommands, DeletingAnItemWithItsDescendantRemovesEachOnce)
{
    expandAll();
    TQDItem *first = bills()->GetItem(0);
    TQDItem *second = bills()->GetItem(1);
    TDEItem *quotaOfFirst = first->GetDEList()->GetItem(0);
    selectRows({ first, quotaOfFirst, quotaOfFirst->GetGSList()->GetItem(1) });
    // Setting the current index changes the selection, so the three rows are selected again after
    // it.
    sheet->setCurrentIndex(sheet->treeModel()->indexOf(sheet->nodeOf(first)));
    selectRows({ first, quotaOfFirst, quotaOfFirst->GetGSList()->GetItem(1) });
    m_dialogs.service().clearShown();
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    // The one question is answered Yes ahead of time; the bill, its quota item and one of that
    // item's lines are removed only once, as part of the bill, so the second bill keeps all three
    // of its lines.
    action("acDeleteDE")->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("是否确定删除当前项目?") });
    ASSERT_EQ(bills()->childCount(), 1);
    EXPECT_EQ(bills()->GetItem(0), second);
    EXPECT_EQ(second->GetDEList()->GetItem(0)->GetGSList()->childCount(), 3);

    // Cut takes a line out and puts it on the clipboard.
    TDEItem *quota = second->GetDEList()->GetItem(0);
    TGSItem *line = quota->GetGSList()->GetItem(2);
    const QString formula = line->MC();
    selectRows({ line });
    sheet->setFocusedNode(sheet->nodeOf(line));
    // The cut leaves two of the three lines.
    action("acCutDE")->trigger();
    EXPECT_EQ(quota->GetGSList()->childCount(), 2);
    sheet->setFocusedNode(sheet->nodeOf(quota->GetGSList()->GetItem(0)));
    // The paste on the first line puts the cut line before it, at index 0.
    action("acPasteDE")->trigger();
    ASSERT_EQ(quota->GetGSList()->childCount(), 3);
    EXPECT_EQ(quota->GetGSList()->GetItem(0)->MC(), formula);
    // The quota item's quantity takes the pasted line in.
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += quota->GetGSList()->GetItem(i)->SL();
    // Each line's quantity is added up; the quota item's quantity must equal that sum, so the
    // pasted line counts in it.
    EXPECT_NEAR(quota->SL(), sum, 1e-9);
}

TEST_F(SheetCommands, ALineDroppedOnAnotherQuotaItemMovesAndBothQuantitiesFollow)
{
    expandAll();
    TDEItem *from = bills()->GetItem(0)->GetDEList()->GetItem(0);
    TDEItem *to = bills()->GetItem(1)->GetDEList()->GetItem(0);
    TGSItem *line = from->GetGSList()->GetItem(0);
    const QString formula = line->MC();
    const double moved = line->SL();
    const double fromBefore = from->SL();
    const double toBefore = to->SL();
    // The line goes to the end of the target's lines, at index 3; the source loses its quantity,
    // the target gains it, and the focus follows the moved line.
    commands->dxtlQDDragDrop(sheet->nodeOf(line), sheet->nodeOf(to));
    ASSERT_EQ(from->GetGSList()->childCount(), 2);
    ASSERT_EQ(to->GetGSList()->childCount(), 4);
    EXPECT_EQ(to->GetGSList()->GetItem(3)->MC(), formula);
    EXPECT_NEAR(from->SL(), fromBefore - moved, 1e-9);
    EXPECT_NEAR(to->SL(), toBefore + moved, 1e-9);
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode()), to->GetGSList()->GetItem(3));

    // A bill dropped on itself stays as it is; one dropped on another goes before it.
    const QStringList names = billNames();
    // Dropping a bill on itself changes nothing.
    commands->dxtlQDDragDrop(sheet->nodeOf(bills()->GetItem(0)), sheet->nodeOf(bills()->GetItem(0)));
    EXPECT_EQ(billNames(), names);
    // The second bill dropped on the first goes before it, so the two change places.
    commands->dxtlQDDragDrop(sheet->nodeOf(bills()->GetItem(1)), sheet->nodeOf(bills()->GetItem(0)));
    EXPECT_EQ(billNames(), (QStringList { names[1], names[0] }));
}

TEST_F(SheetCommands, MovesExchangeWithTheNeighbourAndStopAtTheEnds)
{
    const QStringList names = billNames();
    sheet->setFocusedNode(sheet->nodeOf(bills()->GetItem(0)));
    // Up on the first bill does nothing; down swaps it with its neighbour and the focus follows it
    // to index 1; a second down at the end does nothing.
    action("acUpDE")->trigger();
    EXPECT_EQ(billNames(), names);
    action("acDownDE")->trigger();
    EXPECT_EQ(billNames(), (QStringList { names[1], names[0] }));
    EXPECT_EQ(sheet->itemOf(sheet->focusedNode())->indexInParent(), 1);
    action("acDownDE")->trigger();
    EXPECT_EQ(billNames(), (QStringList { names[1], names[0] }));
}

TEST_F(SheetCommands, TheBracketMenuWrapsAtTheCaretAndLeavesItInside)
{
    expandAll();
    TGSItem *line = bills()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
    line->SetMC(QStringLiteral("2+3"));
    focusCell(line, "MC");
    // F2 opens the cell editor; caret 1 sits between "2" and "+".
    QTest::keyClick(sheet, Qt::Key_F2);
    ASSERT_TRUE(sheet->hasCellEditor());
    sheet->setEditorCaret(1);
    // The brackets go in at the caret, and the caret lands between them, at 2; the next template
    // then goes inside them, giving "2(平方())+3".
    commands->mniBracketClick(QStringLiteral("(..)"));
    EXPECT_EQ(line->MC(), QStringLiteral("2()+3"));
    EXPECT_EQ(sheet->editorText(), QStringLiteral("2()+3"));
    EXPECT_EQ(sheet->editorCaret(), 2);
    commands->mniBracketClick(QStringLiteral("平方(..)"));
    EXPECT_EQ(line->MC(), QStringLiteral("2(平方())+3"));
}

TEST_F(SheetCommands, SavingAQuotaQuantityAsTheBillsIsOfferedOnQuotaRowsOnly)
{
    expandAll();
    TQDItem *bill = bills()->GetItem(0);
    TDEItem *quota = bill->GetDEList()->GetItem(0);
    sheet->setFocusedNode(sheet->nodeOf(bill));
    // The popup shows acSaveQDSL only when the focused row is a quota item: hidden on the bill,
    // shown on its quota item.
    commands->pmGCLPopup();
    EXPECT_FALSE(commands->acSaveQDSL->isVisible());
    sheet->setFocusedNode(sheet->nodeOf(quota));
    commands->pmGCLPopup();
    EXPECT_TRUE(commands->acSaveQDSL->isVisible());
    // The bill is given a formula of its own and calculated before the save; afterwards it takes
    // the quota item's quantity, and keeps it through a full recalculation.
    bill->SetGS(QStringLiteral("1"));
    bill->Calculate(false);
    action("acSaveQDSL")->trigger();
    EXPECT_NEAR(bill->RealSL(), quota->RealSL(), 1e-9);
    division()->CalculateAll();
    EXPECT_NEAR(bill->RealSL(), quota->RealSL(), 1e-9);
}

} // namespace
