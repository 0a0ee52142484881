// The project-data viewer beside a real project window: a bill deleted in the sheet while the
// viewer shows it leaves no node behind that points at the freed bill.
#include "workspace/sheet/SheetFixture.h"

#include "workspace/dialogs/TfrmShowNativeXML.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTreeWidget>

using namespace jss;

namespace {

class DataViewerRoad : public test::SheetFixture
{
protected:
    static QTreeWidgetItem *nodeOf(const TfrmShowNativeXML &viewer, const xml::XmlNode *element)
    {
        for (QTreeWidgetItemIterator it(viewer.tvXML); *it; ++it)
            if (viewer.nodeElement(*it) == element)
                return *it;
        return nullptr;
    }
};

TEST_F(DataViewerRoad, ABillDeletedInTheSheetCannotBeDeletedAgainFromTheViewer)
{
    TQDList *bills = division()->GetQDList();
    const int count = bills->childCount();
    ASSERT_GE(count, 2);
    TQDItem *first = bills->GetItem(0);
    TQDItem *second = bills->GetItem(1);

    action("acShowNativeXML")->trigger();
    auto *viewer = m_frame->findChild<TfrmShowNativeXML *>();
    ASSERT_NE(viewer, nullptr);
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);
    QTreeWidgetItem *node = nodeOf(*viewer, first);
    ASSERT_NE(node, nullptr);
    viewer->tvXML->scrollToItem(node);
    QTest::mouseClick(viewer->tvXML->viewport(), Qt::LeftButton, {},
        viewer->tvXML->visualItemRect(node).topLeft() + QPoint(30, 5));
    ASSERT_EQ(viewer->tvXML->currentItem(), node);

    // In the sheet: a click on the bill's row, the delete button, "是".
    settle();
    const QModelIndex row = sheet->treeModel()->indexOf(sheet->nodeOf(first));
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(row).center());
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    QTest::mouseClick(
        m_window->findChild<QAbstractButton *>(QStringLiteral("SpeedButton11")), Qt::LeftButton);
    settle();
    ASSERT_EQ(bills->childCount(), count - 1);
    ASSERT_EQ(bills->GetItem(0), second);

    // The viewer's node went with the bill: its delete button now deletes nothing.
    EXPECT_EQ(viewer->tvXML->currentItem(), nullptr);
    QTest::mouseClick(viewer->Button2, Qt::LeftButton);
    EXPECT_EQ(bills->childCount(), count - 1);
    EXPECT_EQ(bills->GetItem(0), second);
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);
    EXPECT_EQ(nodeOf(*viewer, second) != nullptr, true);
}

} // namespace
