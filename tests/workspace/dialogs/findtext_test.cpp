// The find window over a string grid: match after match, a new search after any change, the
// scopes, no match, and the window going with its grid.
#include "DialogsFixture.h"

#include "platform/ui/StringGrid.h"
#include "workspace/dialogs/TfrmFindText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace jss {
namespace {

class FindTextTest : public test::DialogsFixture
{
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        grid = std::make_unique<ui::StringGrid>();
        grid->setColumnCount(4);
        grid->setRowCount(5);
        //        col 1      col 2      col 3
        // row 1  墙A        墙b         门
        // row 2  窗         墙         墙体
        // row 3  Wall       门窗        墙
        // row 4  wall       x          y
        const char *cells[4][3] = { { "墙A", "墙b", "门" }, { "窗", "墙", "墙体" }, { "Wall", "门窗", "墙" },
            { "wall", "x", "y" } };
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c)
                grid->setCellText(c, r, QString::fromUtf8(cells[r - 1][c - 1]));
        grid->setCurrentCell(2, 1);
    }

    QPoint cursor() const { return { grid->currentCol(), grid->currentRow() }; }

    // Presses "确定(&O)" n times and returns where the cursor stood after each press.
    QList<QPoint> press(TfrmFindText &find, int n)
    {
        QList<QPoint> visited;
        for (int i = 0; i < n; ++i) {
            QTest::mouseClick(find.btnOK, Qt::LeftButton);
            visited << cursor();
        }
        return visited;
    }

    std::unique_ptr<ui::StringGrid> grid;
};

TEST_F(FindTextTest, RepeatedPressesVisitTheMatchesInTurn)
{
    TfrmFindText find(*grid);
    find.edtFintText->setText(QStringLiteral("墙"));
    EXPECT_EQ(press(find, 3), QList<QPoint>({ { 1, 1 }, { 2, 1 }, { 2, 2 } }));
    // Any change starts again from the first match.
    find.cbFull->setChecked(true);
    EXPECT_EQ(press(find, 2), QList<QPoint>({ { 2, 2 }, { 3, 3 } }));
}

TEST_F(FindTextTest, OptionsShapeTheSearch)
{
    struct Case
    {
        const char *text;
        bool caseSensitive;
        bool whole;
        bool wildcards;
        int direction;
        int scope;
        QList<QPoint> visits;
    };
    const Case cases[] = {
        { "wall", false, false, false, 0, 0, { { 1, 3 }, { 1, 4 } } },
        { "wall", true, false, false, 0, 0, { { 1, 4 }, { 1, 4 } } },
        { "门", false, false, false, 0, 0, { { 2, 3 }, { 3, 1 } } },
        { "门", false, false, false, 1, 0, { { 3, 1 }, { 2, 3 } } },
        { "墙?", false, true, true, 0, 0, { { 1, 1 }, { 2, 1 }, { 3, 2 } } },
        // The current cell is (2, 1): its column, then its row.
        { "墙", false, false, false, 0, 1, { { 2, 1 }, { 2, 2 }, { 2, 2 } } },
        { "门", false, false, false, 0, 2, { { 3, 1 }, { 3, 1 } } },
    };
    for (const Case &c : cases) {
        grid->setCurrentCell(2, 1);
        TfrmFindText find(*grid);
        find.edtFintText->setText(QString::fromUtf8(c.text));
        find.cbCase->setChecked(c.caseSensitive);
        find.cbFull->setChecked(c.whole);
        find.cbRegular->setChecked(c.wildcards);
        find.directionGroup->button(c.direction)->click();
        find.scopeGroup->button(c.scope)->click();
        EXPECT_EQ(press(find, int(c.visits.size())), c.visits) << c.text << " scope " << c.scope;
    }
}

TEST_F(FindTextTest, NoMatchLeavesTheCursorAndSaysNothing)
{
    TfrmFindText find(*grid);
    find.edtFintText->setText(QStringLiteral("楼梯"));
    EXPECT_FALSE(find.findNext());
    EXPECT_EQ(cursor(), QPoint(2, 1));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(FindTextTest, TheWindowGoesWithItsGridAndWhenClosed)
{
    QWidget host;
    grid->setParent(&host);
    QPointer<TfrmFindText> first = ShowFindText(*grid);
    QPointer<TfrmFindText> second = ShowFindText(*grid);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::mouseClick(second->btnCancel, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    // A window left open when its grid goes must not search a freed grid.
    QWidget elsewhere;
    first->setParent(&elsewhere, first->windowFlags());
    grid.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace
} // namespace jss
