// The frame's library commands open the maintenance windows among its MDI children, one of
// each kind.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "catalogue/CatalogueWindowsImpl.h"
#include "workspace/frame/TfrmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace jss;

namespace {

class FrameLibraryCommands : public test::MaintenanceFixture
{
};

TEST_F(FrameLibraryCommands, EachCommandOpensItsWindowOnce)
{
    // The frame opens its maintenance windows through the catalogue windows it is given, so they
    // are set before any command is triggered.
    CatalogueWindowsImpl catalogue;
    TfrmMain frame;
    frame.setCatalogueWindows(&catalogue);
    // Each command is triggered twice. A second trigger must activate the window already open and
    // must not add another one.
    for (const char *name : { "acWHDEK", "acWHQDK", "acWHDEK", "acWHQDK" }) {
        QAction *command = frame.action(QString::fromLatin1(name));
        ASSERT_TRUE(command->isEnabled()) << name;
        command->trigger();
    }
    QStringList windows;
    for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
        windows << sub->widget()->objectName();
    // Subwindows are listed in the order they opened, and the window of the last command triggered
    // ends up active.
    EXPECT_EQ(windows, (QStringList { QStringLiteral("frmWHDEK"), QStringLiteral("frmWHQDK") }));
    EXPECT_EQ(frame.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmWHQDK"));
    EXPECT_TRUE(dialogs.service().shown().isEmpty())
        << dialogs.service().shownTexts().join(u'|').toStdString();
}

} // namespace

namespace {

TEST_F(FrameLibraryCommands, ComponentLibraryOpensOnceBehindItsCode)
{
    CatalogueWindowsImpl catalogue;
    TfrmMain frame;
    frame.setCatalogueWindows(&catalogue);
    QAction *command = frame.action(QStringLiteral("N22"));
    // N22 asks for a code in a text dialog first. A wrong answer opens nothing.
    dialogs.service().enqueueText(QStringLiteral("wrong"));
    command->trigger();
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    // Two correct entries still leave only one component-library window.
    for (int i = 0; i < 2; ++i) {
        dialogs.service().enqueueText(QStringLiteral("hkmtqe5803627"));
        command->trigger();
    }
    QStringList windows;
    for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
        windows << sub->widget()->objectName();
    EXPECT_EQ(windows, (QStringList { QStringLiteral("frmGjk") }));
    // After the two openings the frame is left with its updates enabled.
    EXPECT_TRUE(frame.updatesEnabled());
}

} // namespace
