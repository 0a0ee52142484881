// A tree view whose column repaints wait for its first paint still repaints the columns the user
// resizes afterwards: the texts move with the column border at once.
#include "GuiTestSupport.h"
#include "platform/ui/ViewColumnRepaint.h"

#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// What is on the screen: the window's last painted picture, cut to the viewport. (Grabbing the
// widget would paint it afresh.)
QImage onScreen(QTreeWidget &tree)
{
    const QPoint at = tree.viewport()->mapTo(&tree, QPoint(0, 0));
    return tree.screen()->grabWindow(tree.winId()).toImage().copy(QRect(at, tree.viewport()->size()));
}

// The leftmost column of the viewport holding dark ink in the given row band.
int firstInkFrom(const QImage &shot, int fromX, const QRect &band)
{
    for (int x = fromX; x < shot.width(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < 100)
                return x;
    return -1;
}

} // namespace

TEST(ViewColumnRepaint, ColumnsResizedOnceShownAreRepaintedAtOnce)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setHeaderLabels({ QStringLiteral("名称"), QStringLiteral("单位") });
    tree.addTopLevelItem(
        new QTreeWidgetItem(QStringList { QStringLiteral("土石方工程"), QStringLiteral("m3") }));
    tree.resize(400, 200);
    tree.header()->resizeSection(0, 150);
    jss::ui::repaintColumnsOnlyOncePainted(&tree);
    ASSERT_TRUE(jss::test::showActive(tree));
    QTest::qWait(50);
    const QRect row = tree.visualItemRect(tree.topLevelItem(0));
    const int unitBefore = firstInkFrom(onScreen(tree), 150, row);
    ASSERT_GE(unitBefore, 150);

    jss::test::dragHeaderBorder(*tree.header(), 0, 80);
    QTest::qWait(50); // the repaint comes from a zero timer, then the paint request
    ASSERT_EQ(tree.header()->sectionSize(0), 230);
    const QImage after = onScreen(tree);
    EXPECT_EQ(firstInkFrom(after, 150, row), firstInkFrom(after, 230, row))
        << "nothing is left where the unit was";
    EXPECT_GE(firstInkFrom(after, 150, row), 230) << "the unit moved with the border";
}
