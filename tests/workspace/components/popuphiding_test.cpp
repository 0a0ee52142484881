// The component picture popup in the project window: it comes with a click on the panel's
// picture and goes when the user leaves the component panel (a click in the sheet, another
// library tab, the focus elsewhere), unless "一直显示" keeps it while the user works there.
#include "../sheet/SheetFixture.h"
#include "ComponentFixture.h"

#include "platform/jet/Database.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPanel.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/components/TfrmGJImage.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTabBar>

#include <functional>

using namespace jss;

namespace {

class PopupHiding : public test::SheetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Data")));
        const QString library = path(QStringLiteral("Data/构件.gjk"));
        ASSERT_NO_FATAL_FAILURE(test::makeComponentLibrary(library));
        {
            jet::Database db;
            db.setDatabaseName(library);
            db.open();
            ASSERT_TRUE(ComponentLibrary(db).importPicture(2, test::solidPicture(Qt::green)).ok());
        }
        ASSERT_NO_FATAL_FAILURE(test::SheetFixture::SetUp());
    }
    void TearDown() override
    {
        DestroyGJImage();
        test::SheetFixture::TearDown();
    }

    // A click into a window the virtual screen has not made active makes it active, as a
    // window system does (the virtual screen activates every window it shows, the popup too).
    void activateFrame()
    {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        settle();
    }

    // The first bill's number cell: a click there opens no editor.
    void clickNumberCell()
    {
        TQDItem *bill = division()->GetQDList()->GetItem(0);
        const QRect cell = sheet->cellRect(sheet->nodeOf(bill), sheet->columnById(QStringLiteral("xh")));
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void clickTab(QWidget *page)
    {
        QTabBar *tabs = m_window->pgcDE->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(m_window->pgcDE->indexOf(page)).center());
        settle();
    }
};

TEST_F(PopupHiding, ThePictureGoesWhenTheUserLeavesTheComponentPanel)
{
    const struct
    {
        const char *name;
        bool always;
        std::function<void()> act;
        bool staysShown;
    } cases[] = {
        { "a click in the sheet", false, [this] { clickNumberCell(); }, false },
        { "a click in the sheet, 一直显示 on", true, [this] { clickNumberCell(); }, false },
        { "another library tab", false, [this] { clickTab(m_window->tsQD); }, false },
        { "the focus to the structure tree", false,
            [this] {
                QTreeWidget *tree = m_window->tvGCStru;
                QTest::mouseClick(
                    tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
            },
            false },
        { "a click in the parameter grid, 一直显示 on", true,
            [this] {
                auto *grid = m_window->componentPanel->findChild<ui::StringGrid *>(QStringLiteral("asgGJCS"));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 1).center());
            },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SysConfig->SetShowBigImage(c.always);
        ASSERT_NO_FATAL_FAILURE(activateFrame());
        clickTab(m_window->tsGJK);
        ASSERT_NE(m_window->componentPanel, nullptr);
        // The user picks the component in the tree, then clicks its picture.
        auto *tree = m_window->componentPanel->findChild<QAbstractItemView *>(QStringLiteral("dxdtGJK"));
        ASSERT_NE(tree, nullptr);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->currentIndex()).center());
        ASSERT_EQ(QApplication::focusWidget(), tree);
        auto *picture = m_window->componentPanel->findChild<ComponentPictureView *>(QStringLiteral("imgGJ"));
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        ASSERT_TRUE(GJImageForm() && GJImageForm()->isVisible());
        c.act();
        ASSERT_NO_FATAL_FAILURE(activateFrame());
        EXPECT_EQ(GJImageForm()->isVisible(), c.staysShown);
    }
}

} // namespace
