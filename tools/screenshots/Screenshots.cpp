// Pictures of the program's windows for a person to judge: the splash, the frame, a message
// box, the open and print dialogs, the tip of the day, the open project with its library pages after a
// search, the merge-scope dialog, the progress and password windows, the library maintenance windows, the
// merge and summary dialogs, the totals and overview pages, the file dialog, the input prompt and
// the tool tip of a failing formula. Runs over the program folder that $JSS_HOME names
// (laid out by scripts/screenshots.sh) and writes PNGs into the folder given as its argument.
#include "Application.h"
#include "Translations.h"

#include "sample/SampleProject.h"

#include "catalogue/CatalogueWindowsImpl.h"
#include "catalogue/libraries/TfrmWHDEK.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGSItem.h"
#include "platform/base/Error.h"
#include "platform/crypto/PasswordScrambler.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialogLook.h"
#include "platform/ui/GuiThreadFills.h"
#include "platform/ui/InputPrompt.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/project/NewProject.h"
#include "services/store/Catalogue.h"
#include "workspace/components/ComponentPanel.h"
#include "workspace/dialogs/StructureCheckTree.h"
#include "workspace/dialogs/TfrmCheckPass.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/dialogs/TfrmMergeZGC.h"
#include "workspace/dialogs/TfrmOpenGC.h"
#include "workspace/dialogs/TfrmSetPassword.h"
#include "workspace/dialogs/TfrmSetScope.h"
#include "workspace/dialogs/TfrmSplash.h"
#include "workspace/dialogs/TfrmTotalFB.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/keypad/KeyPad.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"
#include "workspace/project/GCGKPage.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/project/TotalPage.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetCommands.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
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

// The whole screen: windows of their own (the component picture) beside the frame.
void shootScreen(const char *name)
{
    settle();
    const QString file = g_out + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->grabWindow(0).save(file)) {
        std::printf("%s\n", qPrintable(file));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
}

// A left click as the window system delivers it.
void click(QWidget *w, const QPoint &at)
{
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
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
    ui::keepFillsOnTheGuiThread(); // as the program does
    const ChineseTranslations translations;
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
        // Qt's own dialogs as a user meets them: standard buttons and labels in Chinese.
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
            QStringLiteral("是否保存对工程的修改？"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, frame.get());
        box.show();
        shoot(&box, "messagebox");
        QFileDialog open(frame.get(), QStringLiteral("打开"), fs::programPath(QStringLiteral("工程文件")),
            QStringLiteral("翎川计算式工程格式(*.qv) (*.qv)"));
        open.setOption(QFileDialog::DontUseNativeDialog);
        open.resize(760, 460);
        open.show();
        shoot(&open, "opendialog");
        QPrinter printer;
        QPrintDialog print(&printer, frame.get());
        print.show();
        shoot(&print, "printdialog");
        report::ReportPreview preview;
        preview.resize(900, 500);
        preview.show();
        shoot(&preview, "printpreview");
    }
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
        // The mouse resting on the failing line: its tool tip says why.
        if (QDSheet *sheet = frmChild->dxtlQD) {
            for (const ui::TreeNodeId id : sheet->nodesInOrder()) {
                const auto *item = dynamic_cast<const TGSItem *>(sheet->itemOf(id));
                if (!item || !item->IsCalcError())
                    continue;
                const QPoint at
                    = sheet->cellRect(id, qMax(0, sheet->columnById(QStringLiteral("MC")))).center();
                // The pointer goes there first: a tip whose widget the pointer is not over closes.
                QCursor::setPos(sheet->viewport()->mapToGlobal(at));
                settle();
                QHelpEvent rest(QEvent::ToolTip, at, sheet->viewport()->mapToGlobal(at));
                QApplication::sendEvent(sheet->viewport(), &rest);
                shootScreen("sheet-error-tip");
                QToolTip::hideText();
                break;
            }
        }
        frmChild->keyPad->toggleDock(frmChild->keyPad->pnKeyBoard);
        shoot(frame.get(), "keypad-floating");
        frmChild->keyPad->toggleDock(frmChild->keyPad->pnKeyBoard);
    }
    if (frmChild) {
        frmChild->tvGCStru->setCurrentItem(frmChild->tvGCStru->topLevelItem(0));
        shoot(frame.get(), "project-root");
        // The library pages after a search, as a user leaves them to pick an item.
        QTreeWidgetItem *division = frmChild->tvGCStru->topLevelItem(0)->child(0)->child(0);
        frmChild->tvGCStru->setCurrentItem(division);
        frmChild->pgcDE->setCurrentWidget(frmChild->tsQD);
        frmChild->qdNavigator->cmbSysQDField->setCurrentIndex(1);
        frmChild->qdNavigator->edtSysQDValue->setText(QStringLiteral("挖 土方"));
        shoot(frame.get(), "library-bills");
        frmChild->pgcDE->setCurrentWidget(frmChild->tsDE);
        frmChild->deNavigator->cmbSysDEField->setCurrentIndex(2);
        frmChild->deNavigator->edtSysDEValue->setText(QStringLiteral("rgw"));
        shoot(frame.get(), "library-quotas");
        frmChild->pgcDE->setCurrentWidget(frmChild->tsGJK);
        shoot(frame.get(), "components");
        // The component's picture popup from a click on the panel's picture, then gone again
        // after a click into the sheet.
        if (frmChild->componentPanel) {
            if (auto *picture = frmChild->componentPanel->findChild<QWidget *>(QStringLiteral("imgGJ")))
                click(picture, picture->rect().center());
            shootScreen("components-popup");
            QWidget *rows = frmChild->dxtlQD->viewport();
            click(rows, QPoint(20, 10));
            shootScreen("components-popup-hidden");
        }
    }

    {
        // The program's file dialog over the project folder, its columns in Chinese.
        QFileDialog files(frame.get(), QStringLiteral("打开"), fs::programPath(QStringLiteral("工程文件")),
            QStringLiteral("翎川计算式工程格式(*.qv)"));
        ui::prepareFileDialog(files);
        files.show();
        settle(600);
        shoot(&files, "filedialog");
        ui::InputPromptDialog prompt(QStringLiteral("新建分部"), QStringLiteral("请输入分部名称："),
            QStringLiteral("土石方工程"), frame.get());
        prompt.show();
        shoot(&prompt, "inputprompt");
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
        TfrmSetScope dialog(frame.get());
        dialog.show();
        shoot(&dialog, "mergescope");
    }
    {
        TfrmSetPassword dialog(frame.get());
        dialog.show();
        dialog.edtPass->setText(QStringLiteral("abc123"));
        shoot(&dialog, "setpassword");
    }

    // The picker of the merge dialog hands over a third sample.
    class OnePick : public CatalogueWindows
    {
    public:
        void showProjectManager(ProjectHost &) override { }
        QString selectProjectFile(ProjectHost &) override { return file; }
        QString file;
    } picker;
    CatalogueWindowsImpl catalogue;
    picker.file = writeSample(QStringLiteral("实验小学教学楼"), QStringLiteral("0003"), QString());
    if (CurDXGCItem) {
        TfrmMergeZGC merge(*frame, &picker, frame.get());
        merge.show();
        merge.btnOpen->click();
        if (QTreeWidgetItem *root = merge.tvStru->topLevelItem(0); root && root->childCount() > 0)
            for (int i = 0; i < root->child(0)->childCount() && i < 2; ++i)
                root->child(0)->child(i)->setCheckState(0, Qt::Checked);
        shoot(&merge, "mergeproject");

        TDWGCItem *unit = CurDXGCItem->DWGCList()->GetItem(0);
        TfrmTotalFB summary(CurDXGCItem, unit ? unit->GetFBList()->GetItem(0) : nullptr, frame.get());
        summary.show();
        shoot(&summary, "summarisedivisions");

        TotalPage totals(frame.get());
        totals.setWindowFlag(Qt::Window);
        totals.resize(800, 420);
        totals.show();
        totals.setDivision(unit ? unit->GetFBList()->GetItem(0) : nullptr);
        shoot(&totals, "totals");

        if (CurDXGCItem->GCGKList()->childCount() == 0) {
            try {
                LoadDefaultGCGK(CurDXGCItem);
            } catch (const std::exception &) {
                // No template: the page shows its empty grid.
            }
        }
        GCGKPage overview(frame.get());
        overview.setWindowFlag(Qt::Window);
        overview.resize(600, 320);
        overview.show();
        overview.setProject(CurDXGCItem, 0);
        shoot(&overview, "overview");
    }

    ui::DialogService::instance().enqueue(ui::DialogService::Answer::No);
    (void)frame->CloseAllChildren();
    frame->setCatalogueWindows(&catalogue);
    frame->action(QStringLiteral("acWHDEK"))->trigger();
    if (auto *quotas = frame->findChild<TfrmWHDEK *>()) {
        quotas->parentWidget()->showMaximized();
        if (quotas->dxdtList->topLevelItemCount() > 2)
            quotas->dxdtList->setCurrentItem(quotas->dxdtList->topLevelItem(2));
        shoot(frame.get(), "quotalibrary");
        quotas->parentWidget()->close();
    }
    frame->action(QStringLiteral("acWHQDK"))->trigger();
    if (auto *bills = frame->findChild<TfrmWHQDK *>()) {
        bills->parentWidget()->showMaximized();
        if (QTreeWidgetItem *edition = bills->tvQD->topLevelItem(1); edition && edition->childCount() > 0) {
            edition->setExpanded(true);
            QTreeWidgetItem *speciality = edition->child(0);
            speciality->setExpanded(true);
            if (speciality->childCount() > 3) {
                speciality->child(3)->setExpanded(true);
                bills->tvQD->setCurrentItem(speciality->child(3));
            }
        }
        shoot(frame.get(), "billlibrary");
        bills->parentWidget()->close();
    }
    frame->setCatalogueWindows(nullptr);
    frame.reset();
    GCDocument.reset();
    DM = nullptr;
    return g_failures == 0 ? 0 : 1;
}
