#include "StartUp.h"

#include "SingleInstance.h"
#include "TestProbe.h"
#include "Translations.h"

#include "platform/fs/ProcessLock.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DialogService.h"
#include "services/clipboard/ClipBoard.h"
#include "services/data/DataModule.h"
#include "services/ui/QtClipboardBackend.h"
#include "workspace/components/TfrmGJImage.h"
#include "workspace/dialogs/TfrmSplash.h"
#include "workspace/frame/TfrmMain.h"

#include <QDir>
#include <QScopeGuard>

#include <memory>

namespace jss {

QString programFolderInUseMessage(const QString &folder)
{
    return QStringLiteral("程序文件夹“%1”正被另一个正在运行的翎川工程量计算式使用（另一个用户或另一个会话）。"
                          "两个程序同时使用一个程序文件夹会互相覆盖工程和工程目录，"
                          "请先关闭那个程序，或改用另一个程序文件夹。")
        .arg(QDir::toNativeSeparators(folder));
}

int StartProgram(const StartOptions &options)
{
    // Before any window, the second start's notice too: buttons take their texts when made.
    const ChineseTranslations translations;
    auto lock = SingleInstanceLock::acquire(
        options.lockFile.isEmpty() ? SingleInstanceLock::defaultLockFile() : options.lockFile);
    if (!lock) {
        ui::DialogService::instance().information(nullptr, lock.message());
        return 1;
    }
    // The lock above lives in this user's runtime folder: a second copy started by another
    // user or session on the same program folder would share its catalogue and projects, and
    // the later save of either would drop what the other saved.
    const auto folderLock = fs::ProcessLock::lockFolder(fs::programFolder());
    if (!folderLock && folderLock.kind() == ErrorKind::Busy) {
        ui::DialogService::instance().information(nullptr, programFolderInUseMessage(fs::programFolder()));
        return 1;
    }

    ui::setUpFonts();
    QtClipboardBackend clipboard;
    setClipboardBackend(&clipboard);
    const auto restoreClipboard = qScopeGuard([] { setClipboardBackend(nullptr); });

    auto dataModule = std::make_unique<TDM>();
    DM = dataModule.get();
    const auto forgetDataModule = qScopeGuard([] { DM = nullptr; });

    std::unique_ptr<TfrmMain> frame;
    {
        auto splash = std::make_unique<TfrmSplash>();
        splash->show();
        splash->repaint();
        splash->waitForTimer();
        frame = std::make_unique<TfrmMain>();
        splash->hide();
    }
    frame->setCatalogueWindows(options.catalogue);
    frame->showMaximized();
    const std::unique_ptr<TestProbe> probe = TestProbe::fromEnvironment();
    const int code = options.run ? options.run(*frame) : QApplication::exec();
    frame.reset();
    // The picture popup is program-wide: it goes before the application object does.
    DestroyGJImage();
    return code;
}

} // namespace jss
