// The picture popup: placement (never too low to use), the picture of the component asked
// for, the "一直显示" setting, and when it hides.
#include "ComponentFixture.h"

#include "platform/jet/Database.h"
#include "services/config/TSysConfig.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/components/TfrmGJImage.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace jss;

// Each test gets component 2 with a 2880 × 1440 green picture and a settings file of its own in
// the temporary folder; TearDown destroys the popup so that no test starts with one from the test
// before.
class PopupTest : public test::ComponentLibraryTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ComponentLibraryTest::SetUp());
        // The first test expects this picture's natural size to be 192 × 96.
        ASSERT_TRUE(ComponentLibrary(db).importPicture(2, test::solidPicture(Qt::green, 2880, 1440)).ok());
        config = std::make_unique<TSysConfig>(dir.filePath(QStringLiteral("系统设置.ini")));
    }
    void TearDown() override { DestroyGJImage(); }

    std::unique_ptr<TSysConfig> config;
};

TEST_F(PopupTest, StripEndsAtThePointButNeverBelowTheMinimum)
{
    struct Case
    {
        QPoint point;
        int height;
    };
    // The strip is pinned to the top of the screen and to the point's x. At y 500 it ends at the
    // point, 500 high. At y 30 and at y -10 the point lies above the minimum, so the height
    // becomes minimumStripHeight instead.
    for (const Case &c :
        { Case { QPoint(120, 500), 500 }, Case { QPoint(40, 30), TfrmGJImage::minimumStripHeight },
            Case { QPoint(0, -10), TfrmGJImage::minimumStripHeight } }) {
        ShowGJImage(db, *config, 2, c.point);
        TfrmGJImage *form = GJImageForm();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->geometry().top(), 0);
        EXPECT_EQ(form->geometry().left(), c.point.x());
        EXPECT_EQ(form->height(), c.height);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("构件图形"));
    }
    EXPECT_EQ(GJImageForm()->pictureView()->picture().size(), QSize(192, 96)); // natural size
    // A component without a picture shows none.
    ShowGJImage(db, *config, 3, QPoint(10, 400));
    EXPECT_FALSE(GJImageForm()->pictureView()->hasPicture());
}

TEST_F(PopupTest, InsideARoomTheStripStaysInItAndEndsAtThePoint)
{
    // The project window's client area below the frame's menus; the point above the component
    // tree, whose tabs lie below it.
    const QRect room(30, 120, 900, 600);
    // The three points are low at the left, at the right edge, and just below the room's top. The
    // point (10, 130) lies left of the room, which starts at x 30, so the strip must be moved
    // inside the room rather than start at the point's x.
    for (const QPoint &at : { QPoint(40, 500), QPoint(900, 300), QPoint(10, 130) }) {
        ShowGJImage(db, *config, 2, at, room);
        const QRect strip = GJImageForm()->geometry();
        EXPECT_TRUE(room.contains(strip))
            << strip.x() << "," << strip.y() << " " << strip.width() << "x" << strip.height();
        EXPECT_EQ(strip.top(), room.top());
        EXPECT_LE(strip.bottom(), at.y());
    }
}

TEST_F(PopupTest, AlwaysShowFollowsAndStoresTheSetting)
{
    config->SetShowBigImage(true);
    ShowGJImage(db, *config, 2, QPoint(10, 400));
    auto *check = GJImageForm()->findChild<QCheckBox *>(QStringLiteral("cbShowBigImage"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), QStringLiteral("一直显示"));
    // The check box sits 90 pixels above the point's y, so here 400 becomes 310.
    EXPECT_EQ(check->y(), 400 - 90);
    // Clicking 6 pixels from the left edge lands on the tick box and unticks it, which must write
    // false into the shared config.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_FALSE(config->GetShowBigImage());
    EXPECT_TRUE(GJImageForm()->isVisible()); // stays until the next hiding event
}

TEST_F(PopupTest, HidesUnlessTheUserWorksInTheComponentPanel)
{
    QWidget panel;
    QWidget tree(&panel);
    tree.setObjectName(QStringLiteral("dxdtGJK"));
    QWidget grid(&panel);
    grid.setObjectName(QStringLiteral("asgGJGS"));
    QLineEdit editor(&grid); // a cell editor inside the grid
    QWidget sheet(&panel);
    sheet.setObjectName(QStringLiteral("dxtlQD"));
    struct Case
    {
        const char *name;
        bool always;
        const QWidget *active;
        bool staysShown;
    };
    const Case cases[] = {
        { "off, tree", false, &tree, false },
        { "on, tree", true, &tree, true },
        { "on, cell editor of the formula grid", true, &editor, true },
        { "on, calculation sheet", true, &sheet, false },
        { "on, nothing focused", true, nullptr, false },
    };
    // Called before any popup exists, HideGJImage must do nothing and must not fail.
    HideGJImage(&sheet); // no popup yet: nothing happens
    for (const Case &c : cases) {
        config->SetShowBigImage(c.always);
        // Each case shows the popup again, so a hide from the case before does not carry over.
        ShowGJImage(db, *config, 2, QPoint(10, 400));
        HideGJImage(c.active);
        EXPECT_EQ(GJImageForm()->isVisible(), c.staysShown) << c.name;
    }
}

TEST_F(PopupTest, TheStripStaysOnTheScreenWhateverThePictureDeclares)
{
    // About 4,800 × 2,400 pixels at the natural size.
    ASSERT_TRUE(ComponentLibrary(db).importPicture(2, test::solidPicture(Qt::red, 72000, 36000)).ok());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The second point lies 500 pixels below the available area and near its right edge. The strip
    // must still fit the screen and stay at least 100 wide.
    for (const QPoint &at :
        { QPoint(screen.left() + 10, 400), QPoint(screen.right() - 50, screen.bottom() + 500) }) {
        ShowGJImage(db, *config, 2, at);
        TfrmGJImage *form = GJImageForm();
        ASSERT_TRUE(form);
        EXPECT_TRUE(screen.contains(form->geometry())) << form->geometry().x() << "," << form->geometry().y()
                                                       << " " << form->width() << "x" << form->height();
        EXPECT_GE(form->width(), 100);
    }
}
