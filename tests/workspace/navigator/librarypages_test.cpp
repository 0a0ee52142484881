/*
 * Checks the bill and quota library pages of a project window: the bill page's tree of editions
 * and its search grid, and the quota page's library list, chapter tree and search grid. Tests
 * drive the widgets by setting current items, field indexes and search text, then read one column
 * of the keyed grid rows through column(). A double click on a grid row inserts a bill or quota
 * next to the item that the navigator target reports as focused: either the fixture's FakeSheet,
 * set per case, or the real sheet. The document's serialized bytes are compared to show that
 * nothing changed, and the dialog service's records show which messages appeared. Each fixture
 * prepares or removes library files before openProject.
 */
#include "workspace/navigator/NavigatorFixture.h"

#include "platform/ui/DBTreeView.h"
#include "services/config/TSysConfig.h"
#include "services/project/LibraryLookups.h"
#include "services/ui/QDLibraryTree.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
#include "workspace/sheet/QDSheet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

using namespace jss;

namespace {

// Opens the project in SetUp; the ASSERT there stops the test when opening fails, and
// ensureDENavigator gives the quota page before any test touches it.
class LibraryPages : public test::NavigatorFixture
{
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        child = openProject();
        ASSERT_NE(child, nullptr);
        qd = child->qdNavigator;
        de = child->ensureDENavigator();
    }

    // The node of the bill tree with this key under the edition root with this caption.
    QTreeWidgetItem *billNode(const QString &rootCaption, const QString &key) const
    {
        // Walks every node in depth-first order and climbs to its root. Key 010101 exists under
        // both editions, so the root caption tells the two apart.
        for (QTreeWidgetItemIterator it(qd->tvQD); *it; ++it) {
            QTreeWidgetItem *root = *it;
            while (root->parent())
                root = root->parent();
            if (root->text(0) == rootCaption && qdNodeKey(*it) == key)
                return *it;
        }
        return nullptr;
    }

    // Chapter keys are the ids from the quota library's list table, "1" to "4".
    QTreeWidgetItem *chapter(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(de->dxdtList); *it; ++it)
            if (ui::DBTreeView::keyOf(*it) == key)
                return *it;
        return nullptr;
    }

    // column() keeps only rows carrying a TRowSign, so the empty rows of an empty form yield an
    // empty list.
    QStringList billCodes() const { return column(*qd->asgSysQD, QStringLiteral("QD_NO")); }
    QStringList quotaCodes() const { return column(*de->asgSysDE, QStringLiteral("debh")); }

    TfrmChild *child = nullptr;
    QDNavigator *qd = nullptr;
    DENavigator *de = nullptr;
};

TEST_F(LibraryPages, PagesOpenOnTheBillPageWithTheFirstRootSelectedAndNothingListed)
{
    EXPECT_EQ(child->pgcDE->currentWidget(), child->tsQD);
    ASSERT_NE(qd->tvQD->currentItem(), nullptr);
    EXPECT_EQ(qd->tvQD->currentItem()->text(0), QStringLiteral("08清单"));
    EXPECT_TRUE(billCodes().isEmpty());
    // The empty form: the header and two empty rows.
    EXPECT_EQ(qd->asgSysQD->rowCount(), 3);
    EXPECT_EQ(qd->cmbSysQDField->currentText(), QStringLiteral("编号"));
    // The tree must be found by its object name on the window, not only through the page.
    EXPECT_EQ(child->findChild<QTreeWidget *>(QStringLiteral("tvQD")), qd->tvQD);
}

TEST_F(LibraryPages, ABillNodeListsItsEditionsBillsByCodeWithOrWithoutTheLocalPrefix)
{
    // Sector 010101 and chapter 0101 list the same four 2013 bills, the local 闽 bill among them,
    // because 0101 has no other sector. The 2008 sector lists only its single row, and the 2013
    // edition root lists nothing.
    const struct
    {
        const char *root;
        const char *key;
        QStringList codes;
    } cases[] = {
        { "13清单", "2013清单", {} },
        { "13清单", "010101", { "010101001", "010101002", "010101003", "闽010101901" } },
        { "13清单", "0101", { "010101001", "010101002", "010101003", "闽010101901" } },
        { "08清单", "010101", { "010101001" } },
        { "13清单", "010401", { "010401003", "010401901" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QTreeWidgetItem *node = billNode(QString::fromUtf8(c.root), QString::fromUtf8(c.key));
        ASSERT_NE(node, nullptr);
        qd->tvQD->setCurrentItem(node);
        EXPECT_EQ(billCodes(), c.codes);
    }
}

TEST_F(LibraryPages, BillSearchesEveryWordInTheChosenFieldOverBothEditions)
{
    // Field 0 is the code, 1 the name, 2 the pinyin. "tf" matches WYBTF, WGCTFKW and TFKWWY, but
    // not PZCD. "0101010" matches the three 2013 codes and the 2008 one, while "闽010101901" does
    // not contain it. The empty text drops row 6, whose pinyin is NULL.
    const struct
    {
        int field;
        const char *text;
        QStringList codes;
    } cases[] = {
        { 1, "土方 开挖", { "010101003", "闽010101901" } },
        // Two spaces make an empty word, which matches any value.
        { 1, "土方  开挖", { "010101003", "闽010101901" } },
        { 1, "开挖 土方", { "010101003", "闽010101901" } },
        { 2, "tf", { "010101002", "010101003", "闽010101901" } },
        { 2, "TFKW", { "010101003", "闽010101901" } },
        { 0, "0101010", { "010101001", "010101002", "010101003", "010101001" } },
        // An empty text lists every row whose field holds a value, in key order.
        { 2, "", { "010101001", "010101002", "010101003", "闽010101901", "010101001", "010401901" } },
        // Jet's wildcards keep their meaning; quotes are plain characters of the word.
        { 1, "挖*土", { "010101002", "010101003" } },
        { 1, "'加筋'", { "010401901" } },
        { 1, "x' or 'a'='a", {} },
        { 1, "没有的名称", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        qd->cmbSysQDField->setCurrentIndex(c.field);
        qd->edtSysQDValue->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(billCodes(), c.codes);
    }
    // No search, including the ones with quotes, may show a message.
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(LibraryPages, TypedKeysAndAFieldSwitchRerunTheSearch)
{
    qd->edtSysQDValue->setFocus();
    qd->cmbSysQDField->setCurrentIndex(2);
    // Each typed key reruns the search; "pz" matches PZCD in both editions.
    QTest::keyClicks(qd->edtSysQDValue, QStringLiteral("pz"));
    EXPECT_EQ(billCodes(), (QStringList { "010101001", "010101001" }));
    // The same text searched in the code field finds nothing.
    qd->cmbSysQDField->setCurrentIndex(0);
    EXPECT_TRUE(billCodes().isEmpty());
    // Two backspaces clear "pz" before the code is typed.
    QTest::keyClick(qd->edtSysQDValue, Qt::Key_Backspace);
    QTest::keyClick(qd->edtSysQDValue, Qt::Key_Backspace);
    QTest::keyClicks(qd->edtSysQDValue, QStringLiteral("0104"));
    EXPECT_EQ(billCodes(), (QStringList { "010401003", "010401901" }));
}

TEST_F(LibraryPages, AChapterListsItsCountOfQuotasFromItsFirstInKeyOrder)
{
    const struct
    {
        // Chapter 4 starts at 000066 with no count, so 50 are asked for but only 000066 to 000070
        // exist: 5 rows, from A-66.
        const char *key;
        int count;
        const char *firstCode;
    } cases[] = {
        { "2", 7, "A-1" },
        { "3", 5, "A-8" },
        // A count of 0 or none lists 50; fewer remain after a chapter near the end.
        { "1", 50, "A-1" },
        { "4", 5, "A-66" },
    };
    // The quota page is made current before its tree is driven.
    child->pgcDE->setCurrentWidget(child->tsDE);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QTreeWidgetItem *node = chapter(QString::fromLatin1(c.key));
        ASSERT_NE(node, nullptr);
        de->dxdtList->setCurrentItem(node);
        const QStringList codes = quotaCodes();
        ASSERT_EQ(codes.size(), c.count);
        EXPECT_EQ(codes.first(), QString::fromLatin1(c.firstCode));
    }
    // A chapter's caption joins its serialno and its name with "、", and chapter 2 hangs under
    // chapter 1 by its parent id.
    EXPECT_EQ(chapter(QStringLiteral("2"))->text(0), QStringLiteral("1.1、人工土方"));
    EXPECT_EQ(chapter(QStringLiteral("2"))->parent(), chapter(QStringLiteral("1")));
}

TEST_F(LibraryPages, QuotaSearchCoversTheWholeLibraryByCodeNameOrPinyin)
{
    const struct
    {
        int field;
        const char *text;
        QStringList codes;
    } cases[] = {
        { 1, "人工挖 三类土", { "A-3", "A-4" } },
        { 2, "rgwgc", { "A-3" } },
        { 0, "A-7", { "A-7", "A-70" } },
        { 0, "'", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        de->cmbSysDEField->setCurrentIndex(c.field);
        de->edtSysDEValue->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(quotaCodes(), c.codes);
    }
}

TEST_F(LibraryPages, TheLibraryChoiceIsRememberedAndALibraryInASubfolderIsAttachedWhereItLies)
{
    EXPECT_EQ(de->cmbDEK->currentText(), QStringLiteral("土建"));
    // "安装" lies in the 地区 subfolder, and it still has to appear in the list.
    ASSERT_EQ(de->cmbDEK->findText(QStringLiteral("安装")) >= 0, true);
    de->cmbDEK->setCurrentIndex(de->cmbDEK->findText(QStringLiteral("安装")));
    // The choice is stored in the system config at once.
    EXPECT_EQ(SysConfig->GetDEKName(), QStringLiteral("安装"));
    // The grid shows the new library at once: rows of the old one would insert the wrong quota.
    ASSERT_FALSE(quotaCodes().isEmpty());
    EXPECT_TRUE(quotaCodes().first().startsWith(QLatin1Char('C')));
    de->cmbSysDEField->setCurrentIndex(1);
    de->edtSysDEValue->setText(QStringLiteral("定额1"));
    ASSERT_FALSE(quotaCodes().isEmpty());
    EXPECT_TRUE(quotaCodes().first().startsWith(QLatin1Char('C')));
}

TEST_F(LibraryPages, AChosenLibraryWhoseFileIsGoneKeepsThePreviousOneAttached)
{
    // The file is removed after the list was filled, so "安装" is still offered but cannot be
    // opened.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/地区/安装.dek"))));
    de->cmbDEK->setCurrentIndex(de->cmbDEK->findText(QStringLiteral("安装")));
    // Not shown under a name that is not its own, and not remembered.
    EXPECT_EQ(de->cmbDEK->currentText(), QStringLiteral("土建"));
    EXPECT_EQ(SysConfig->GetDEKName(), QStringLiteral("土建"));
    // Exactly one message appears, naming both the chosen library and the one kept.
    ASSERT_EQ(m_dialogs.service().shownTexts().size(), 1);
    EXPECT_TRUE(m_dialogs.service().shownTexts().constFirst().startsWith(
        QStringLiteral("定额库“安装”无法打开。仍使用定额库“土建”。\n找不到定额库文件")));
    de->cmbSysDEField->setCurrentIndex(1);
    de->edtSysDEValue->setText(QStringLiteral("定额1"));
    ASSERT_FALSE(quotaCodes().isEmpty());
    EXPECT_TRUE(quotaCodes().first().startsWith(QLatin1Char('A')));
}

TEST_F(LibraryPages, ABillDoubleClickedGoesRightAfterTheBillHoldingTheFocus)
{
    TQDItem *first = bill(0);
    TQDItem *second = bill(1);
    TDEItem *quota = first->GetDEList()->GetItem(0);
    const struct
    {
        const char *name;
        xml::XmlNode *focus;
        int expectedIndex;
    } cases[] = {
        // Each case adds to the list the next one sees: [new, first, second] after the first.
        { "nothing focused", nullptr, 0 },
        { "the first bill", first, 2 },
        { "a line of the first bill", quota->GetGSList()->GetItem(2), 2 },
        { "the last bill", second, 5 },
    };
    qd->cmbSysQDField->setCurrentIndex(0);
    // The search finds both editions' 010101001; row 1 is checked to hold that code before the
    // loop double-clicks it.
    qd->edtSysQDValue->setText(QStringLiteral("010101001"));
    ASSERT_EQ(qd->asgSysQD->cellText(ColumnIndexByID(QStringLiteral("QD_NO"), *qd->asgSysQD), 1),
        QStringLiteral("010101001"));
    // Counts inserts, so each expected code ends in the next sequence, 002 onward.
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sheet.focused = c.focus;
        const int before = division()->GetQDList()->childCount();
        doubleClickRow(*qd->asgSysQD, 1);
        ASSERT_EQ(division()->GetQDList()->childCount(), before + 1);
        TQDItem *inserted = bill(c.expectedIndex);
        EXPECT_EQ(inserted->MC(), QStringLiteral("平整场地"));
        EXPECT_EQ(inserted->DW(), QStringLiteral("m2"));
        // The sample holds 010101001001: each new one takes the next sequence.
        EXPECT_EQ(inserted->BH(), QStringLiteral("010101001%1").arg(2 + added++, 3, 10, QLatin1Char('0')));
    }
}

TEST_F(LibraryPages, AQuotaDoubleClickedGoesAfterTheFocusedQuotaItemOfTheFocusedBill)
{
    child->pgcDE->setCurrentWidget(child->tsDE);
    de->dxdtList->setCurrentItem(chapter(QStringLiteral("2")));
    TQDItem *first = bill(0);
    TDEItem *own = first->GetDEList()->GetItem(0);
    const struct
    {
        const char *name;
        xml::XmlNode *focus;
        int expectedIndex;
    } cases[] = {
        { "the bill itself", first, 0 },
        // By now the first new item stands before the bill's own quota item.
        { "its own quota item", own, 2 },
        { "a line of its own quota item", own->GetGSList()->GetItem(0), 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sheet.focused = c.focus;
        const int before = first->GetDEList()->childCount();
        // Row 2 of chapter 2 is the second quota, A-2.
        doubleClickRow(*de->asgSysDE, 2);
        ASSERT_EQ(first->GetDEList()->childCount(), before + 1);
        TDEItem *inserted = first->GetDEList()->GetItem(c.expectedIndex);
        EXPECT_EQ(inserted->BH(), QStringLiteral("A-2"));
        EXPECT_EQ(inserted->MC(), QStringLiteral("A定额2"));
        EXPECT_EQ(inserted->DEType(), TDEType::dtDE);
        // The inserted quota records the library currently chosen, "土建".
        EXPECT_EQ(inserted->DEK(), QStringLiteral("土建"));
    }
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

// With the real sheet: each inserted item takes the sheet's focus, so double clicks insert in
// the order they were made; a quota item inserted under a closed bill opens the bill.
TEST_F(LibraryPages, DoubleClickedItemsTakeTheFocusAndFollowOneAnother)
{
    // The real sheet replaces the fake, so the insert's move of the focus is observable.
    child->setNavigatorTarget(child->dxtlQD);
    QDSheet *sheetView = child->dxtlQD;
    const auto focused = [sheetView] { return sheetView->itemOf(sheetView->focusedNode()); };
    TQDItem *first = bill(0);
    sheetView->setFocusedNode(sheetView->nodeOf(first));
    qd->edtSysQDValue->setText(QStringLiteral("0104"));
    ASSERT_EQ(billCodes(), (QStringList { QStringLiteral("010401003"), QStringLiteral("010401901") }));
    // Row 1 (010401003) goes after the focused first bill and takes the focus; row 2 then goes
    // after that new bill.
    doubleClickRow(*qd->asgSysQD, 1);
    EXPECT_EQ(focused(), bill(1));
    doubleClickRow(*qd->asgSysQD, 2);
    EXPECT_EQ(focused(), bill(2));
    EXPECT_EQ(bill(1)->MC(), QStringLiteral("实心砖墙"));
    // The doubled quote in the library's SQL is stored as a single quote, and the name arrives
    // unchanged.
    EXPECT_EQ(bill(2)->MC(), QStringLiteral("砖墙'加筋'"));

    child->pgcDE->setCurrentWidget(child->tsDE);
    de->dxdtList->setCurrentItem(chapter(QStringLiteral("2")));
    // The model is collapsed and pgcMainChange runs before the focus is set; the assertion then
    // confirms the sheet shows the bill closed.
    first->SetIsExpanded(false);
    child->pgcMainChange();
    sheetView->setFocusedNode(sheetView->nodeOf(first));
    ASSERT_FALSE(sheetView->isNodeExpanded(sheetView->nodeOf(first)));
    const int own = first->GetDEList()->childCount();
    // A-1 with the bill focused goes to index 0 and takes the focus, so A-2 goes right after it,
    // at 1.
    doubleClickRow(*de->asgSysDE, 1);
    doubleClickRow(*de->asgSysDE, 2);
    ASSERT_EQ(first->GetDEList()->childCount(), own + 2);
    EXPECT_EQ(first->GetDEList()->GetItem(0)->BH(), QStringLiteral("A-1"));
    EXPECT_EQ(first->GetDEList()->GetItem(1)->BH(), QStringLiteral("A-2"));
    EXPECT_EQ(focused(), first->GetDEList()->GetItem(1));
    EXPECT_TRUE(first->IsExpanded());
    EXPECT_TRUE(sheetView->isNodeExpanded(sheetView->nodeOf(first)));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(LibraryPages, AQuotaWithoutABillToReceiveItIsRefusedWithAMessage)
{
    child->pgcDE->setCurrentWidget(child->tsDE);
    de->dxdtList->setCurrentItem(chapter(QStringLiteral("2")));
    // The document bytes are taken before the click, so any change from the refused insert would
    // show.
    const QByteArray before = GCDocument->WriteToStream();
    sheet.focused = nullptr;
    doubleClickRow(*de->asgSysDE, 1);
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("请先选择清单后再增加定额!") });
    EXPECT_EQ(GCDocument->WriteToStream(), before);
}

TEST_F(LibraryPages, AnEmptyGridRowDoesNothing)
{
    const QByteArray before = GCDocument->WriteToStream();
    sheet.focused = bill(0);
    // Before any search the grid holds only the empty form, so row 1 carries no row and the click
    // inserts nothing.
    ASSERT_EQ(qd->asgSysQD->rowCount(), 3);
    doubleClickRow(*qd->asgSysQD, 1);
    child->pgcDE->setCurrentWidget(child->tsDE);
    // A search that finds nothing leaves row 1 empty on the quota page too.
    de->edtSysDEValue->setText(QStringLiteral("没有的定额"));
    doubleClickRow(*de->asgSysDE, 1);
    EXPECT_EQ(GCDocument->WriteToStream(), before);
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(LibraryPages, LibraryRowsCannotBeEdited)
{
    // "01" fills the grid; its first row holds 010101001 in the code column.
    qd->edtSysQDValue->setText(QStringLiteral("01"));
    const int code = ColumnIndexByID(QStringLiteral("QD_NO"), *qd->asgSysQD);
    qd->asgSysQD->setCurrentCell(code, 1);
    qd->asgSysQD->setFocus();
    // Typing, Return and a double click on the cell all leave its text as it was.
    QTest::keyClicks(qd->asgSysQD, QStringLiteral("x"));
    QTest::keyClick(qd->asgSysQD, Qt::Key_Return);
    QTest::mouseDClick(
        qd->asgSysQD->viewport(), Qt::LeftButton, {}, qd->asgSysQD->cellRect(code, 1).center());
    EXPECT_EQ(qd->asgSysQD->cellText(code, 1), QStringLiteral("010101001"));
}

TEST_F(LibraryPages, GridSettingsRefillTheGridFromTheSelectedNodeOrChapterOnOk)
{
    // The dialog's OK applies the layout to the grid, which empties its rows: the page fills
    // them again from its tree.
    const auto confirmSettings = [] {
        // The timer is queued before trigger because the settings dialog runs modally and trigger
        // does not return until it closes. The timer then fires inside the dialog's loop, waits
        // until the dialog is the active modal widget and clicks OK.
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return qobject_cast<TfrmSetGridInfo *>(QApplication::activeModalWidget()); }));
            QTest::mouseClick(
                QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("btnOK")),
                Qt::LeftButton);
        });
    };
    qd->tvQD->setCurrentItem(billNode(QStringLiteral("13清单"), QStringLiteral("010401")));
    confirmSettings();
    qd->acSetSysQDGridInfo->trigger();
    EXPECT_EQ(billCodes(), (QStringList { "010401003", "010401901" }));
    de->dxdtList->setCurrentItem(chapter(QStringLiteral("3")));
    confirmSettings();
    de->acSetSysDEGridInfo->trigger();
    // Chapter 3 starts at 000008 with a count of 5, so the refill lists A-8 to A-12.
    EXPECT_EQ(quotaCodes(), (QStringList { "A-8", "A-9", "A-10", "A-11", "A-12" }));
}

class EmptyLibraryFolder : public test::NavigatorFixture
{
protected:
    // Both quota libraries are deleted before any test opens the project, so the quota page is
    // built with nothing to list.
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/土建.dek"))));
        ASSERT_TRUE(QDir(path(QStringLiteral("Data/地区"))).removeRecursively());
    }
};

TEST_F(EmptyLibraryFolder, NoQuotaLibraryGivesEmptyPagesAndTheWindowStillWorks)
{
    TfrmChild *child = openProject();
    ASSERT_NE(child, nullptr);
    DENavigator *de = child->ensureDENavigator();
    EXPECT_EQ(de->cmbDEK->count(), 0);
    EXPECT_EQ(de->dxdtList->topLevelItemCount(), 0);
    de->edtSysDEValue->setText(QStringLiteral("土方"));
    de->cmbSysDEField->setCurrentIndex(2);
    // The search with no library leaves only the empty form's 3 rows and shows no message.
    EXPECT_EQ(de->asgSysDE->rowCount(), 3);
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
    // The bill page goes on working.
    child->qdNavigator->edtSysQDValue->setText(QStringLiteral("0104"));
    // 0104 matches the two 2013 bills of sector 010401.
    EXPECT_EQ(column(*child->qdNavigator->asgSysQD, QStringLiteral("QD_NO")).size(), 2);
}

} // namespace

namespace {
// Adds nothing to its base; each test removes its own files before calling openProject.
class MissingLibraries : public test::NavigatorFixture
{
};
} // namespace

// A project opened while the bill library's file is missing: the bill page says on itself which
// file and what to do, keys in its search box ask the missing file nothing, and a bill code
// typed into the sheet stands as typed instead of failing on the library.
TEST_F(MissingLibraries, TheBillPageNamesTheFileAndATypedCodeStands)
{
    const QString file = path(QStringLiteral("Data/清单库.mdb"));
    ASSERT_TRUE(QFile::remove(file));
    TfrmChild *child = openProject();
    ASSERT_NE(child, nullptr);
    QDNavigator *qd = child->qdNavigator;
    // With its file gone, the bill tree holds a single root whose text quotes the missing file's
    // path.
    ASSERT_EQ(qd->tvQD->topLevelItemCount(), 1);
    EXPECT_TRUE(qd->tvQD->topLevelItem(0)->text(0).contains(QStringLiteral("“%1”").arg(file)))
        << qd->tvQD->topLevelItem(0)->text(0).toStdString();
    qd->edtSysQDValue->setFocus();
    QTest::keyClicks(qd->edtSysQDValue, QStringLiteral("tf"));
    // Typing in the search box must show no dialog carrying that text.
    for (const QString &text : m_dialogs.service().shownTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("放回原处"))) << text.toStdString();
    // With the library missing, a code lookup yields 0 instead of failing.
    EXPECT_EQ(QDIDByBH(QStringLiteral("010101001")), 0);
}

// No quota library in the library folder: the page's library list says so where the name would
// stand, and names the folder to put one in.
TEST_F(MissingLibraries, AnEmptyQuotaLibraryListSaysWhereLibrariesGo)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/土建.dek"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Data/地区/安装.dek"))));
    TfrmChild *child = openProject();
    ASSERT_NE(child, nullptr);
    DENavigator *de = child->ensureDENavigator();
    EXPECT_EQ(de->cmbDEK->count(), 0);
    EXPECT_EQ(de->cmbDEK->placeholderText(), QStringLiteral("找不到定额库"));
    // The tooltip quotes the Data folder, where libraries are looked for.
    EXPECT_TRUE(de->cmbDEK->toolTip().contains(QStringLiteral("“%1”").arg(path(QStringLiteral("Data")))))
        << de->cmbDEK->toolTip().toStdString();
}
