// Renders a filled string grid and a tree list with Chinese text to PNG files so a person can
// look at them: <build>/screenshots/stringgrid.png and treelist.png (JSS_BUILD_DIR), or the
// temporary folder.
#include "platform/ui/AppFonts.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using jss::ui::NoNode;

namespace {

// Returns the file path for a screenshot. The base folder is JSS_BUILD_DIR if it is set, else the
// temporary folder, and a "screenshots" folder is made under it. For example, a base of "/b" and
// the name "stringgrid.png" give "/b/screenshots/stringgrid.png". The result of mkpath is not
// checked, so a folder that cannot be made only shows up when the image fails to save.
QString shotPath(const QString &name)
{
    QString base = qEnvironmentVariable("JSS_BUILD_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir(base).mkpath(QStringLiteral("screenshots"));
    return base + QStringLiteral("/screenshots/") + name;
}

// Pixels that are neither the background nor a grid line: text was drawn.
int inkPixels(const QImage &image)
{
    // Counts pixels whose grey level is below 100 on the 0 to 255 scale. The light band colour
    // (235, 245, 255) has a grey of (235·11 + 245·16 + 255·5)/32 = 243, so banded backgrounds add
    // nothing to the count.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++ink;
    return ink;
}

} // namespace

TEST(Screenshot, StringGridAndTreeListWithChineseText)
{
    // setUpFonts runs before the Song font is created. The expectation then checks that "宋体"
    // resolves to a family whose name contains "CJK", and it prints the family actually chosen
    // when it does not.
    jss::ui::setUpFonts();
    QFont song(QStringLiteral("宋体"), 10);
    EXPECT_TRUE(QFontInfo(song).family().contains(QLatin1String("CJK")))
        << QFontInfo(song).family().toStdString();

    jss::ui::StringGrid grid;
    grid.setFont(song);
    grid.resize(560, 260);
    grid.setColumnCount(5);
    grid.setRowCount(8);
    // Row 0 holds the header texts and cells are addressed as (column, row). The fixed column 0
    // has an empty header.
    const char *headers[] = { "", "工程编号", "工程名称", "建设单位", "选择" };
    const int widths[] = { 36, 80, 200, 140, 50 };
    for (int c = 0; c < 5; ++c) {
        grid.setCellText(c, 0, QString::fromUtf8(headers[c]));
        grid.setColWidth(c, widths[c]);
    }
    grid.setBandColors(QColor(255, 255, 255), QColor(235, 245, 255));
    // Column 1 is made read-only so its numbers take the grey read-only font colour in the
    // picture.
    grid.setColumnEditable(1, false);
    grid.setReadOnlyFontColor(QColor(128, 128, 128));
    const char *names[] = { "住宅楼土建工程", "办公楼装饰装修", "道路排水工程", "厂房钢结构", "学校教学楼",
        "医院门诊楼", "地下车库" };
    // Data rows run from 1 to 7, so names is read at r - 1. Column 1 pads the row number to four
    // digits (row 3 gives "0003"). The check box in column 4 is ticked where r % 3 == 0, which is
    // rows 3 and 6.
    for (int r = 1; r < 8; ++r) {
        grid.setCellText(0, r, QString::number(r));
        grid.setCellText(1, r, QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')));
        grid.setCellText(2, r, QString::fromUtf8(names[r - 1]));
        grid.setCellText(3, r, QStringLiteral("某某建设集团有限公司"));
        grid.addCheckBox(4, r, r % 3 == 0);
    }
    grid.show();
    // The window must be exposed before it is grabbed, or the image may show nothing drawn yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The current cell is set after showing so its highlight appears in the picture.
    grid.setCurrentCell(2, 3);
    const QImage gridImage = grid.grab().toImage();
    ASSERT_TRUE(gridImage.save(shotPath(QStringLiteral("stringgrid.png"))));
    // More than 2000 dark pixels is what the test accepts as proof that text was drawn.
    EXPECT_GT(inkPixels(gridImage), 2000);

    jss::ui::TreeList list;
    list.setFont(song);
    list.resize(620, 300);
    const char *captions[] = { "序号", "编号", "名称/计算式", "单位", "工程量" };
    const int colWidths[] = { 70, 100, 260, 50, 80 };
    // Columns and nodes are built between beginUpdate and endUpdate, and the view takes them in at
    // endUpdate.
    list.beginUpdate();
    for (int c = 0; c < 5; ++c) {
        // addColumn returns the new column's index, which columnForWrite then edits. Only column 2
        // is a Memo column.
        const int i = list.addColumn(
            c == 2 ? jss::ui::TreeListColumn::Kind::Memo : jss::ui::TreeListColumn::Kind::Text);
        list.columnForWrite(i).caption = QString::fromUtf8(captions[c]);
        list.columnForWrite(i).width = colWidths[c];
        list.columnForWrite(i).headerAlignment = Qt::AlignHCenter;
    }
    list.columnForWrite(4).alignment = Qt::AlignRight;
    const char *bills[] = { "平整场地", "挖基础土方", "混凝土垫层" };
    for (int b = 0; b < 3; ++b) {
        // Each bill gets one quota child, and the quota gets two line children. That makes three
        // levels and 3 × 4 = 12 rows in all.
        const auto bill = list.addNode(NoNode, nullptr);
        list.setRowStyle(bill, { QColor(241, 224, 255), QColor(128, 0, 128), false });
        list.setCellText(bill, 0, QString::number(b + 1));
        // With b = 0 this gives "010101001".
        list.setCellText(bill, 1, QStringLiteral("01010100%1").arg(b + 1));
        list.setCellText(bill, 2, QString::fromUtf8(bills[b]));
        list.setCellText(bill, 3, QStringLiteral("m2"));
        list.setCellText(bill, 4, QStringLiteral("125.40"));
        const auto quota = list.addNode(bill, nullptr);
        list.setRowStyle(quota, { QColor(225, 227, 255), QColor(), false });
        list.setCellText(quota, 0, QStringLiteral("1"));
        list.setCellText(quota, 1, QStringLiteral("1-%1").arg(b + 1));
        list.setCellText(quota, 2, QStringLiteral("人工挖土方 一二类土"));
        list.setCellText(quota, 4, QStringLiteral("125.40"));
        for (int g = 0; g < 2; ++g) {
            const auto line = list.addNode(quota, nullptr);
            list.setRowStyle(line, { QColor(237, 250, 254), QColor(0, 0, 255), false });
            list.setCellText(line, 0, QString::number(g + 1));
            list.setCellText(line, 2, g ? QStringLiteral("长×宽=12.5×5.6") : QStringLiteral("[外墙]3.6*4+2"));
            list.setCellText(line, 4, g ? QStringLiteral("70.00") : QStringLiteral("55.40"));
        }
        // Both levels are expanded so all 12 rows are visible in the picture.
        list.setNodeExpanded(quota, true);
        list.setNodeExpanded(bill, true);
    }
    // The condition holds for a node whose parent is a top-level node, that is, a quota row. Only
    // that row's column 0 is drawn italic. The handler is set before endUpdate.
    list.onCellStyle = [&list](jss::ui::TreeNodeId id, int col, jss::ui::TreeCellStyle &s) {
        if (list.nodeParent(id) != NoNode && list.nodeParent(list.nodeParent(id)) == NoNode)
            s.italic = col == 0;
    };
    list.endUpdate();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The third top-level bill gets the focus so the picture shows a focused row.
    list.setFocusedNode(list.nodeChildren(NoNode)[2]);
    const QImage listImage = list.grab().toImage();
    ASSERT_TRUE(listImage.save(shotPath(QStringLiteral("treelist.png"))));
    EXPECT_GT(inkPixels(listImage), 2000);
}
