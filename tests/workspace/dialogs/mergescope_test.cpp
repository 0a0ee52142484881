/*
 * Tests the scope dialog for merging alike quota items, the SelectMergeScope call that wraps it,
 * MergeSameDEInScope on a built project, and the acMergeSameDE action of a project window. Modal
 * dialogs are answered by whenModal, which queues a zero timer before the blocking call. That
 * timer only fires once the dialog's own event loop runs. Scopes are numbered 1 to 4 and match
 * radio items 0 to 3. In the fixture every bill holds three quota items, two of them alike, so a
 * bill inside the chosen scope drops from 3 items to 2 and a bill outside it keeps 3.
 */
#include "workspace/navigator/NavigatorFixture.h"

#include "model/tree/TreeFixture.h"
#include "workspace/dialogs/MergeSameDE.h"
#include "workspace/dialogs/TfrmSetScope.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using namespace jss;

namespace {

// Runs `answer` on the modal dialog once it is up.
void whenModal(std::function<void(TfrmSetScope &)> answer)
{
    // qWaitFor polls until the active modal widget is a TfrmSetScope and fails the test if it
    // never becomes one; the ASSERT leaves only this lambda, not the test.
    QTimer::singleShot(0, [answer] {
        ASSERT_TRUE(
            QTest::qWaitFor([] { return qobject_cast<TfrmSetScope *>(QApplication::activeModalWidget()); }));
        answer(*qobject_cast<TfrmSetScope *>(QApplication::activeModalWidget()));
    });
}

QRadioButton *item(TfrmSetScope &dialog, int index)
{
    // QList::value returns nullptr for an index out of range, and the order is whatever
    // findChildren yields, which the text test below expects to be display order.
    return dialog.rgScope->findChildren<QRadioButton *>().value(index);
}

TEST(SetScope, TheDialogOffersFourScopesTheWholeProjectPreselected)
{
    TfrmSetScope dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置合并相同定额范围"));
    EXPECT_EQ(dialog.size(), QSize(256, 168));
    QStringList texts;
    for (QRadioButton *b : dialog.rgScope->findChildren<QRadioButton *>())
        texts << b->text();
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("合并整个单项工程的项目"), QStringLiteral("合并当前单位工程的项目"),
            QStringLiteral("合并当前分部工程的项目"), QStringLiteral("合并当前选择清单的项目") }));
    // scope() counts from 1, so the preselected first item, the whole project, gives 1.
    EXPECT_EQ(dialog.scope(), 1);
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
}

TEST(SetScope, OkGivesTheClickedItemsScopeAndCancelOrEscapeLeavesItAlone)
{
    const struct
    {
        const char *name;
        int click; // radio item clicked, -1 none
        bool ok; // OK clicked, else Cancel (or Escape)
        bool escape;
        bool result;
        // Expected scope after the call; 99 is the sentinel set before it, so 99 means the call
        // left the value untouched.
        int scope;
    } cases[] = {
        { "OK on the preselected item", -1, true, false, true, 1 },
        { "OK on the bill item", 3, true, false, true, 4 },
        { "OK on the division", 2, true, false, true, 3 },
        { "Cancel after a choice", 1, false, false, false, 99 },
        { "Escape", 2, false, true, false, 99 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before SelectMergeScope, because that call does not return until the dialog
        // closes.
        whenModal([&c](TfrmSetScope &dialog) {
            // The click lands 6 pixels in from the left edge, on the indicator, rather than at the
            // centre of a possibly wide button.
            if (c.click >= 0)
                QTest::mouseClick(item(dialog, c.click), Qt::LeftButton, {},
                    QPoint(6, item(dialog, c.click)->height() / 2));
            if (c.escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(c.ok ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
        });
        // Case "OK on the bill item" clicks item 3 and expects scope 4: the item index plus one.
        int scope = 99;
        EXPECT_EQ(SelectMergeScope(scope), c.result);
        EXPECT_EQ(scope, c.scope);
    }
}

// Two unit projects of two divisions each, every division two bills, every bill the quota
// items X (1-1, "挖土方 A类", m3, a line of 2), Y (1-2, a typed quantity of 250, no line) and
// Z (1-1, "挖土方 a类", M3, a line of 3): Z is X in other letter case.
class MergeScopes : public ::testing::Test
{
protected:
    void SetUp() override { build(); }
    // Clears the current-item globals so no later test sees pointers into the destroyed fixture.
    void TearDown() override { ForgetCurrentItems(); }

    void build()
    {
        // Forgotten before p is replaced, because the globals still point into the project that
        // replacement frees.
        ForgetCurrentItems();
        p = std::make_unique<test::ProjectFixture>();
        bills.clear();
        for (int u = 0; u < 2; ++u) {
            TDWGCItem *unit = test::addUnit(p->dx);
            for (int d = 0; d < 2; ++d) {
                TFBItem *fb = test::addDivision(unit);
                for (int b = 0; b < 2; ++b) {
                    TQDItem *qd
                        = test::addBill(fb, {}, {}, QStringLiteral("m3"), QStringLiteral("010101002001"));
                    TDEItem *x = test::addQuota(qd, QStringLiteral("1-1"), QStringLiteral("m3"));
                    x->SetMC(QStringLiteral("挖土方 A类"));
                    test::addLine(x, QStringLiteral("2"));
                    TDEItem *y = test::addQuota(qd, QStringLiteral("1-2"), QStringLiteral("m3"));
                    (void)y->SetTypedQuantity(QStringLiteral("250"));
                    TDEItem *z = test::addQuota(qd, QStringLiteral("1-1"), QStringLiteral("M3"));
                    z->SetMC(QStringLiteral("挖土方 a类"));
                    test::addLine(z, QStringLiteral("3"));
                    bills.push_back(qd);
                }
            }
        }
        // After this X counts 2 from its line, Z counts 3, and Y keeps its typed 250.
        p->dx->CalculateAll();
        // Scope 2 acts on the current unit, which holds bills 0 to 3, and scope 3 on the current
        // division, which holds bills 0 and 1.
        CurDXGCItem = p->dx;
        CurDWGCItem = p->dx->DWGCList()->GetItem(0);
        CurFBItem = CurDWGCItem->GetFBList()->GetItem(0);
    }

    // Quota items left under each bill.
    std::vector<int> counts() const
    {
        // Entries follow build order (unit, then division, then bill), so bills 0 to 3 belong to
        // the first unit.
        std::vector<int> n;
        for (TQDItem *qd : bills)
            n.push_back(qd->GetDEList()->childCount());
        return n;
    }

    std::unique_ptr<test::ProjectFixture> p;
    std::vector<TQDItem *> bills;
};

TEST_F(MergeScopes, EachScopeMergesWithinEveryBillItReachesAndNoFurther)
{
    const struct
    {
        const char *name;
        int scope;
        int focusBill; // bill whose Z line is focused, -1 none
        std::vector<int> counts;
    } cases[] = {
        { "the whole project", 1, -1, { 2, 2, 2, 2, 2, 2, 2, 2 } },
        { "the current unit project", 2, -1, { 2, 2, 2, 2, 3, 3, 3, 3 } },
        { "the current division", 3, -1, { 2, 2, 3, 3, 3, 3, 3, 3 } },
        { "the bill above the focused line", 4, 5, { 3, 3, 3, 3, 3, 2, 3, 3 } },
        { "the bill scope with nothing focused", 4, -1, { 3, 3, 3, 3, 3, 3, 3, 3 } },
    };
    // Scope 4 focused on bill 5 merges only that bill, giving 2 at position 5 and 3 everywhere
    // else; with nothing focused it merges nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt per case because each merge changes the tree.
        build();
        // The focus is the first line under Z, quota item 2, so the bill scope must find its bill
        // through two levels of parents.
        xml::XmlNode *focus = c.focusBill >= 0
            ? bills[size_t(c.focusBill)]->GetDEList()->GetItem(2)->GetGSList()->GetItem(0)
            : nullptr;
        MergeSameDEInScope(c.scope, focus);
        EXPECT_EQ(counts(), c.counts);
    }
}

TEST_F(MergeScopes, TheKeptItemHoldsAllLinesAndATypedQuantityWithoutDuplicateSurvives)
{
    // Over the whole project the first item, X, is kept: it takes Z's line, giving 2 lines and a
    // quantity of 2 + 3 = 5, and keeps X's name.
    MergeSameDEInScope(1, nullptr);
    for (TQDItem *qd : bills) {
        TDEItem *x = qd->GetDEList()->GetItem(0);
        ASSERT_EQ(x->GetGSList()->childCount(), 2);
        EXPECT_DOUBLE_EQ(x->SL(), 5);
        EXPECT_EQ(x->MC(), QStringLiteral("挖土方 A类"));
        // Y has no like item: the quantity the estimator typed is kept, not recomputed to 0.
        EXPECT_DOUBLE_EQ(qd->GetDEList()->GetItem(1)->SL(), 250);
    }
}

// NavigatorFixture supplies openProject, bill, sheet and GCDocument.
class MergeCommand : public test::NavigatorFixture
{
};

TEST_F(MergeCommand, TheProjectWindowsCommandMergesOnOkAndChangesNothingOnCancel)
{
    TfrmChild *child = openProject();
    ASSERT_NE(child, nullptr);
    auto *action = child->findChild<QAction *>(QStringLiteral("acMergeSameDE"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("合并相同项..."));
    TQDItem *qd = bill(0);
    // Adds a copy of the bill's first quota item, so the bill has an alike pair to merge.
    TDEItem *copy = qd->GetDEList()->Add();
    copy->Assign(qd->GetDEList()->GetItem(0));
    // The whole document is serialized, so Cancel is checked byte for byte.
    const QByteArray before = GCDocument->WriteToStream();

    whenModal([](TfrmSetScope &dialog) { QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); });
    action->trigger();
    EXPECT_EQ(GCDocument->WriteToStream(), before);

    // Focusing a line of the copy puts this bill inside the bill scope chosen below.
    sheet.focused = copy->GetGSList()->GetItem(0);
    whenModal([](TfrmSetScope &dialog) {
        QTest::mouseClick(item(dialog, 3), Qt::LeftButton, {}, QPoint(6, item(dialog, 3)->height() / 2));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    action->trigger();
    // One quota item is left, and it holds six lines.
    ASSERT_EQ(qd->GetDEList()->childCount(), 1);
    EXPECT_EQ(qd->GetDEList()->GetItem(0)->GetGSList()->childCount(), 6);
}

} // namespace
