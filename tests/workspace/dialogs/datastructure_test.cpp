// The project-data viewer: an empty tree until rebuilt, the whole document fully expanded, deletes
// that the project's windows hear of, the root and project item kept, and the viewer closing
// with its project.
#include "DialogsFixture.h"
#include "GuiTestSupport.h"
#include "model/tree/TreeFixture.h"

#include "workspace/dialogs/TfrmShowNativeXML.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace jss {
namespace {

// Counts the element itself plus all its descendants, by recursion as deep as the document; for
// example, a root with two leaf children gives 3.
int countElements(const xml::XmlNode *e)
{
    int n = 1;
    for (int i = 0; i < e->childCount(); ++i)
        n += countElements(e->childAt(i));
    return n;
}

// Returns the first item in the tree's pre-order whose first-column text starts with prefix, or
// null. Node text is the element name followed by its attributes, so "qd " matches a qd element
// that has attributes.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &prefix)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

// One unit, one division and one bill Q1. The links record every element reported before deletion
// in toldBefore, and count each deletion notice in rebuilds, so the tests can see what the project
// windows were told.
class DataViewerTest : public test::DialogsFixture
{
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        project.root->setName(QStringLiteral("jsswj"));
        TFBItem *fb = test::addDivision(test::addUnit(project.dx, QStringLiteral("土建")));
        qd = test::addBill(fb, QStringLiteral("3.6*2"), QStringLiteral("Q1"), QStringLiteral("m2"),
            QStringLiteral("010101001001"));
        links.project = &projectWindow;
        links.aboutToDelete = [this](xml::XmlNode *e) { toldBefore.push_back(e); };
        links.deleted = [this] { ++rebuilds; };
    }

    test::ProjectFixture project;
    TQDItem *qd = nullptr;
    QObject projectWindow;
    DataViewerLinks links;
    std::vector<xml::XmlNode *> toldBefore;
    int rebuilds = 0;
};

TEST_F(DataViewerTest, TheTreeIsEmptyUntilRebuiltThenWholeAndExpanded)
{
    TfrmShowNativeXML viewer(project.root.get(), links);
    EXPECT_EQ(viewer.tvXML->topLevelItemCount(), 0);
    // Button1 rebuilds the tree from the document, walking every element.
    QTest::mouseClick(viewer.Button1, Qt::LeftButton);
    const int total = countElements(project.root.get());
    EXPECT_EQ(viewer.nodesAdded(), total);
    EXPECT_TRUE(viewer.pnHint->text().endsWith(QString::number(total)));
    // The hint ends with the element count but is hidden once the walk is done.
    EXPECT_FALSE(viewer.pnHint->isVisible());
    ASSERT_EQ(viewer.tvXML->topLevelItemCount(), 1);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(viewer.tvXML); *it; ++it) {
        ++nodes;
        // Every node is either expanded or a leaf, so the whole document is open.
        EXPECT_TRUE((*it)->isExpanded() || (*it)->childCount() == 0);
    }
    EXPECT_EQ(nodes, total);
    QTreeWidgetItem *bill = findNode(viewer.tvXML, QStringLiteral("qd "));
    ASSERT_TRUE(bill);
    EXPECT_EQ(viewer.nodeElement(bill), qd);
    EXPECT_TRUE(bill->text(0).contains(QStringLiteral("bh=\"010101001001\"")));
    // Attributes are joined by line breaks, so a newline after gs shows that another attribute
    // follows it.
    EXPECT_TRUE(bill->text(0).contains(QStringLiteral("gs=\"3.6*2\"\n")));
}

TEST_F(DataViewerTest, NodeTextIsTheNameAndOneLinePerAttribute)
{
    xml::XmlNode plain(QStringLiteral("delist"), nullptr);
    EXPECT_EQ(ElementNodeText(plain), QStringLiteral("delist"));
    xml::XmlNode gs(QStringLiteral("gs"), nullptr);
    gs.setAttribute(QStringLiteral("mc"), QStringLiteral("3×2"));
    gs.setAttribute(QStringLiteral("sl"), QStringLiteral("6"));
    EXPECT_EQ(ElementNodeText(gs), QStringLiteral("gs mc=\"3×2\"\nsl=\"6\""));
}

TEST_F(DataViewerTest, DeletingABillRemovesItAndTellsTheProjectWindows)
{
    TfrmShowNativeXML viewer(project.root.get(), links);
    viewer.UpdateTV();
    viewer.tvXML->setCurrentItem(findNode(viewer.tvXML, QStringLiteral("qd ")));
    QTest::mouseClick(viewer.Button2, Qt::LeftButton);
    // The bill is reported exactly once before it is freed, and a single deletion notice follows.
    EXPECT_EQ(toldBefore, std::vector<xml::XmlNode *>({ qd }));
    EXPECT_EQ(rebuilds, 1);
    TFBItem *fb = project.dx->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    EXPECT_EQ(fb->GetQDList()->childCount(), 0);
    // The node leaves the tree at once, without a rebuild.
    EXPECT_EQ(findNode(viewer.tvXML, QStringLiteral("qd ")), nullptr);
    viewer.UpdateTV();
    EXPECT_EQ(findNode(viewer.tvXML, QStringLiteral("qd ")), nullptr);
    // A later rebuild counts the same number of nodes as the reduced document.
    EXPECT_EQ(viewer.nodesAdded(), countElements(project.root.get()));
}

// A bill deleted elsewhere (the sheet) while the viewer shows it: its node goes with it, the
// selection with it, and "删除节点" then deletes nothing, rather than the freed element.
TEST_F(DataViewerTest, AnItemRemovedElsewhereTakesItsNodeAlong)
{
    TFBItem *fb = project.dx->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    TQDItem *second = test::addBill(fb, QStringLiteral("1+1"), QStringLiteral("Q2"));
    TfrmShowNativeXML viewer(project.root.get(), links);
    ASSERT_TRUE(test::showActive(viewer));
    QTest::mouseClick(viewer.Button1, Qt::LeftButton);
    const int before = countElements(project.root.get());
    QTreeWidgetItem *bill = findNode(viewer.tvXML, QStringLiteral("qd "));
    ASSERT_TRUE(bill);
    // What should remain after the delete: every element except the bill's own subtree.
    const int shown = before - countElements(qd);
    viewer.tvXML->scrollToItem(bill);
    // A real click, offset into the item's text, so the selection goes through the view as a
    // user's would.
    QTest::mouseClick(viewer.tvXML->viewport(), Qt::LeftButton, {},
        viewer.tvXML->visualItemRect(bill).topLeft() + QPoint(30, 5));
    ASSERT_EQ(viewer.tvXML->currentItem(), bill);

    fb->GetQDList()->Delete(0); // as the sheet's delete does
    int nodes = 0;
    // Every remaining node still maps to a live element: none points at the freed bill.
    for (QTreeWidgetItemIterator it(viewer.tvXML); *it; ++it, ++nodes)
        EXPECT_NE(viewer.nodeElement(*it), nullptr);
    EXPECT_EQ(nodes, shown);
    EXPECT_EQ(viewer.tvXML->currentItem(), nullptr);
    // With nothing selected, "删除节点" must leave the second bill in place and send no deletion
    // notice.
    QTest::mouseClick(viewer.Button2, Qt::LeftButton);
    EXPECT_EQ(fb->GetQDList()->childCount(), 1);
    EXPECT_EQ(fb->GetQDList()->GetItem(0), second);
    EXPECT_EQ(rebuilds, 0);

    // The project emptied under the viewer: nothing is shown or deleted any more.
    project.root->clear();
    EXPECT_EQ(viewer.tvXML->topLevelItemCount(), 0);
    QTest::mouseClick(viewer.Button1, Qt::LeftButton);
    EXPECT_EQ(viewer.tvXML->topLevelItemCount(), 0);
}

TEST_F(DataViewerTest, TheRootAndTheProjectItemStay)
{
    TfrmShowNativeXML viewer(project.root.get(), links);
    viewer.UpdateTV();
    const int total = countElements(project.root.get());
    // Both the root and the project item are refused with the same single message; clearShown
    // before each attempt makes sure each one shows exactly that message.
    for (const QString &prefix : { QStringLiteral("jsswj"), QStringLiteral("dxgc") }) {
        m_dialogs.service().clearShown();
        viewer.tvXML->setCurrentItem(findNode(viewer.tvXML, prefix));
        EXPECT_FALSE(viewer.DeleteNode()) << prefix.toStdString();
        EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList({ "工程的根节点和项目节点不能删除。" }));
    }
    EXPECT_EQ(countElements(project.root.get()), total);
    EXPECT_TRUE(toldBefore.empty());
    EXPECT_EQ(rebuilds, 0);
    // Nothing selected: nothing happens.
    viewer.tvXML->setCurrentItem(nullptr);
    // With nothing selected, DeleteNode returns false.
    EXPECT_FALSE(viewer.DeleteNode());
}

TEST_F(DataViewerTest, TheViewerClosesWithItsProject)
{
    auto window = std::make_unique<QObject>();
    links.project = window.get();
    QMdiArea area;
    // Given an MDI area, the viewer is placed in a sub-window, which must close along with it.
    QPointer<TfrmShowNativeXML> viewer = ShowDataStructure(project.root.get(), links, &area);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(viewer->parentWidget());
    ASSERT_TRUE(sub);
    viewer->UpdateTV();
    window.reset();
    // The viewer is removed with a deferred delete, so posted DeferredDelete events must run
    // before the QPointers can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(sub.isNull());

    // A viewer of its own window closes too.
    auto other = std::make_unique<QObject>();
    links.project = other.get();
    // Without an area the viewer is a window of its own, and it too follows its project window.
    QPointer<TfrmShowNativeXML> top = ShowDataStructure(project.root.get(), links);
    other.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull());
}

// The walk lets no events run: a project window closing meanwhile (a queued close, a timer)
// waits until the walk is done, so the viewer never reads a project being taken down.
TEST_F(DataViewerTest, NothingRunsDuringTheWalk)
{
    TFBItem *fb = project.dx->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    // 500 extra bills make the walk long enough that pending events would have a chance to run if
    // the walk let them.
    for (int i = 0; i < 500; ++i)
        test::addBill(fb, QStringLiteral("1"));
    auto window = std::make_unique<QObject>();
    links.project = window.get();
    QPointer<TfrmShowNativeXML> viewer = ShowDataStructure(project.root.get(), links);
    QObject *closing = window.release();
    // The project window is handed to a zero-delay timer that deletes it. The timer could fire
    // during UpdateTV only if the walk processed events.
    QTimer::singleShot(0, closing, [closing] { delete closing; });
    viewer->UpdateTV();
    // The walk finished every element, so the window was not deleted partway through it.
    EXPECT_EQ(viewer->nodesAdded(), countElements(project.root.get()));
    // Only now does the timer run: the window is deleted and the viewer is queued for deletion,
    // which the next line carries out.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(DataViewerTest, ADeepDocumentIsWalkedWhole)
{
    xml::XmlNode root(QStringLiteral("jsswj"), nullptr);
    std::vector<xml::XmlNode *> chain { &root };
    // A single chain of 20,000 nested elements below the root; appendChild returns the index that
    // childAt uses to reach the new child.
    for (int i = 0; i < 20000; ++i)
        chain.push_back(chain.back()->childAt(
            chain.back()->appendChild(std::make_unique<xml::XmlNode>(QStringLiteral("n"), nullptr))));
    TfrmShowNativeXML viewer(&root, {});
    viewer.UpdateTV();
    // The count of 20001 includes the root.
    EXPECT_EQ(viewer.nodesAdded(), 20001);
    // The tree items are cleared before the elements they point at are freed.
    viewer.tvXML->clear();
    // Freed from the bottom up, so no destructor walks the whole depth.
    for (size_t i = chain.size() - 1; i > 0; --i)
        (void)chain[i]->deleteSelf();
}

} // namespace
} // namespace jss
