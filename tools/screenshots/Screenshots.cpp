// Pictures of the program's windows for a person to judge: the splash, the frame, the tip of
// the day, the open project, the progress and password windows. Runs over the program folder
// that $JSS_HOME names (laid out by scripts/screenshots.sh) and writes PNGs into the folder
// given as its argument.
#include "Application.h"

#include "sample/SampleProject.h"

#include "model/file/TQNNativeXML.h"
#include "platform/base/Error.h"
#include "platform/crypto/PasswordScrambler.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DialogService.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/store/Catalogue.h"
#include "workspace/dialogs/TfrmCheckPass.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/dialogs/TfrmOpenGC.h"
#include "workspace/dialogs/TfrmSetPassword.h"
#include "workspace/dialogs/TfrmSplash.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/keypad/KeyPad.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetCommands.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

using namespace jss;

namespace {

QString g_out;
int g_failures = 0;

void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(QWidget *w, const char *name)
{
    settle();
    const QString file = g_out + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (w->grab().save(file)) {
        std::printf("%s\n", qPrintable(file));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
}

QString writeSample(const QString &name, const QString &number, const QString &password)
{
    TQNNativeXML doc;
    sample::BuildSampleProject(
        doc, name, number, password.isEmpty() ? QString() : crypto::ScramblePassword(password));
    const QString file = fs::programPath(QStringLiteral("工程文件")) + QLatin1Char('/') + name + number
        + QStringLiteral(".qv");
    doc.SaveToFile(file, true);
    // The catalogue row lets the project manager list the sample; the pictures do not need it.
    try {
        if (DM && DM->ddManage.isOpen())
            (void)WriteManageRow(TGCInfoView(doc.root()), file, true);
    } catch (const Error &e) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(e.message()));
    }
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(JSS_VERSION));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);
    QDir().mkpath(fs::programPath(QStringLiteral("工程文件")));
    ui::setUpFonts();
    // Questions would wait for a person: they are answered "No" and recorded instead.
    ui::DialogService::instance().setScripted(true);
    auto dm = std::make_unique<TDM>();
    DM = dm.get();

    {
        TfrmSplash splash;
        splash.show();
        shoot(&splash, "splash");
    }

    auto frame = std::make_unique<TfrmMain>();
    frame->resize(1280, 800);
    frame->show();
    frame->tmHintEveryDay->stop();
    frame->tmManageGCXM->stop();
    shoot(frame.get(), "frame");

    {
        TfrmHintEveryDay tip(*SysConfig, QString(), frame.get());
        tip.show();
        shoot(&tip, "tipoftheday");
    }

    const QString plain = writeSample(QStringLiteral("综合办公楼"), QStringLiteral("0001"), QString());
    const QString protectedFile
        = writeSample(QStringLiteral("职工住宅楼"), QStringLiteral("0002"), QStringLiteral("abc123"));
    if (!frame->OpenGC(plain, 1)) {
        std::fprintf(stderr, "the sample project did not open\n");
        return 1;
    }
    shoot(frame.get(), "project");
    if (frmChild && CurFBItem) {
        // The sheet open down to the lines, one of them failing, with the keypad below it.
        if (TQDItem *bill = CurFBItem->GetQDList()->GetItem(0)) {
            TDEItem *quota = bill->GetDEList()->GetItem(0);
            TGSItem *bad = quota ? quota->GetGSList()->Add() : nullptr;
            if (bad) {
                bad->SetMC(QStringLiteral("3.6×(2.4+"));
                bad->SetBZ(QStringLiteral("少了括号"));
                quota->Calculate(true);
            }
        }
        frmChild->sheetCommands->acQDFullExpand->trigger();
        frmChild->pgcDE->setCurrentWidget(frmChild->tsKeyBoard);
        frmChild->dxtlQD->setFocus();
        shoot(frame.get(), "sheet");
        frmChild->keyPad->toggleDock(frmChild->keyPad->pnKeyBoard);
        shoot(frame.get(), "keypad-floating");
        frmChild->keyPad->toggleDock(frmChild->keyPad->pnKeyBoard);
    }
    if (frmChild) {
        frmChild->tvGCStru->setCurrentItem(frmChild->tvGCStru->topLevelItem(0));
        shoot(frame.get(), "project-root");
    }

    {
        TQNNativeXML doc;
        TfrmOpenGC progress(protectedFile, doc, frame.get());
        progress.Gauge->setRange(0, 100);
        progress.Gauge->setValue(62);
        progress.show();
        shoot(&progress, "openprogress");
    }
    {
        TfrmCheckPass prompt(CurDXGCItem, frame.get());
        prompt.show();
        prompt.edtPassWord->setText(QStringLiteral("abc"));
        shoot(&prompt, "password");
    }
    {
        TfrmSetPassword dialog(frame.get());
        dialog.show();
        dialog.edtPass->setText(QStringLiteral("abc123"));
        shoot(&dialog, "setpassword");
    }

    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    (void)frame->CloseAllChildren();
    frame.reset();
    GCDocument.reset();
    DM = nullptr;
    return g_failures == 0 ? 0 : 1;
}
