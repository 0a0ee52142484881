// The print page of a project window in the frame, as the user reaches it. While the report
// tables of a large project are filled the event loop runs, so the user can reach the frame,
// the project window and the project manager: none of them may close, replace or change the
// project under the fill, and no progress window may cover what the user is asked meanwhile.
// The report on screen follows a rename of what it prints.
#include "SyncCounter.h"
#include "catalogue/CatalogueFixture.h"

#include "ScriptedDialogs.h"
#include "catalogue/CatalogueWindowsImpl.h"
#include "catalogue/manager/TfrmManage.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/StringGrid.h"
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"
#include "sample/SampleProject.h"
#include "services/grid/TRowSign.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/reports/ReportPrintPage.h"
#include "workspace/reports/ReportRunner.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace jss;

namespace {

const QString kBusy = QStringLiteral("正在准备报表数据，请稍后......");
constexpr int kBills = 1500;
// A row per unit project and division, five per bill of the sample project (bill, quota item,
// three lines) and three per bill added (bill, quota item, line).
constexpr int rowsOfTheProject = 2 + 5 + 10 * 5 + 3 * kBills;
const QString kSaveQuestion = QStringLiteral("您是否确定要退出并保存所做修改吗?");

class ReportWindowTest : public test::CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("工程文件/Temp")));
        ASSERT_NO_FATAL_FAILURE(test::layOutReports(app.path()));
        // The report the print page runs first writes a row per line.
        config->SetCurrentReport(QStringLiteral("工程量计算式(含计算式)"));
        config->SetShowHintEveryDay(false);
        SysConfig = nullptr;
        config.reset();
        projectId = addProject(QStringLiteral("大项目"), QStringLiteral("0001"));
        enlarge(projectPath(fileName(projectId)));

        frame = std::make_unique<TfrmMain>();
        frame->setCatalogueWindows(&catalogue);
        frame->show();
        frame->tmManageGCXM->stop();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(frame->OpenGC(projectPath(fileName(projectId)), static_cast<int>(projectId)));
        while (frmChild && frmChild->pageRefreshHeld())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(frmChild.isNull());
        project = CurDXGCItem;
        dialogs.service().clearShown();
    }

    void TearDown() override
    {
        report::ReportEngine::setProgressHook({});
        dialogs.service().setWhileShown({});
        if (frmChild) {
            dialogs.service().enqueue(ui::DialogService::Answer::No);
            (void)frame->CloseAllChildren();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        GCDocument.reset();
        ForgetCurrentItems();
        CatalogueFixture::TearDown();
    }

    // Enough bills that the fill runs through many turns of the event loop.
    static void enlarge(const QString &file)
    {
        TQNNativeXML doc;
        TDXGCItem *dx = sample::BuildSampleProject(doc, QStringLiteral("大项目"), QStringLiteral("0001"));
        auto row = std::make_unique<TGCGKItem>();
        row->SetBL(QStringLiteral("GCMC"));
        row->SetMC(QStringLiteral("工程名称"));
        row->SetNR(QStringLiteral("大项目"));
        dx->GCGKList()->appendChild(std::move(row));
        TFBItem *fb = dx->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
        ASSERT_NE(fb, nullptr);
        for (int i = 0; i < kBills; ++i) {
            TQDItem *qd = fb->GetQDList()->Add();
            qd->SetBH(QStringLiteral("0101010%1").arg(i, 5, 10, QLatin1Char('0')));
            qd->SetMC(QStringLiteral("挖土"));
            qd->SetDW(QStringLiteral("m3"));
            TDEItem *de = qd->GetDEList()->Add();
            de->SetBH(QStringLiteral("1-1"));
            de->SetMC(QStringLiteral("人工挖土"));
            de->SetDW(QStringLiteral("m3"));
            de->GetGSList()->Add()->SetMC(QStringLiteral("2*3"));
        }
        dx->CalculateAll();
        doc.SaveToFile(file, true);
    }

    TfrmChild *child() const { return frmChild.data(); }

    void clickNode(QTreeWidgetItem *node)
    {
        QTreeWidget *tree = child()->tvGCStru;
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }

    QToolButton *toolButton(const char *name) const
    {
        for (QAction *a : frame->tbToolBar->actions())
            if (a->objectName() == QLatin1String(name))
                return qobject_cast<QToolButton *>(frame->tbToolBar->widgetForAction(a));
        return nullptr;
    }

    // Runs `during` once, at the first turn of the event loop the fill of the report tables
    // gives, after a click on the project node has started it.
    void duringTheFill(const std::function<void()> &during)
    {
        bool done = false;
        report::ReportEngine::setProgressHook([&](QProgressDialog &d) {
            if (done || d.objectName() != QStringLiteral("dlgReportDataProgress"))
                return;
            done = true;
            during();
        });
        clickNode(child()->tvGCStru->topLevelItem(0)->child(0)->child(0));
        QCoreApplication::processEvents();
        clickNode(child()->tvGCStru->topLevelItem(0));
        report::ReportEngine::setProgressHook({});
        ASSERT_TRUE(done) << "the fill gave no turn of the event loop";
    }

    // The project manager, when it is up: its row of the project double-clicked.
    void openFromManager()
    {
        auto *manager = qobject_cast<TfrmManage *>(QApplication::activeModalWidget());
        if (!manager)
            return;
        ++managersSeen;
        ui::StringGrid *grid = manager->grid();
        for (int r = 1; r < grid->rowCount(); ++r) {
            const auto *sign = grid->cellObjectAs<TRowSign>(0, r);
            if (!sign || sign->AsString().toLongLong() != projectId)
                continue;
            const QRect cell = grid->cellRect(2, r);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
        manager->reject();
    }

    int reportRows() const { return DM->qryReportJSS.recordCount(); }

    test::ScriptedDialogs dialogs;
    CatalogueWindowsImpl catalogue;
    std::unique_ptr<TfrmMain> frame;
    qint64 projectId = 0;
    TDXGCItem *project = nullptr;
    int managersSeen = 0;
};

// From the click on a node to the page on screen the window never waits for the disk.
TEST_F(ReportWindowTest, AClickOnTheProjectSyncsNothingOnTheGuiThread)
{
    QTreeWidgetItem *root = child()->tvGCStru->topLevelItem(0);
    for (QTreeWidgetItem *node : { root->child(0)->child(0), root, root->child(1), root->child(0) }) {
        test::syncs::onGuiThread = 0;
        test::syncs::counting = true;
        clickNode(node);
        QCoreApplication::processEvents();
        test::syncs::counting = false;
        EXPECT_EQ(test::syncs::onGuiThread, 0) << node->text(0).toStdString();
    }
    EXPECT_GT(child()->printPage->RMPreview->pageCount(), 0);
}

// The road that crashed: the project node clicked, "打开" clicked while its rows are written,
// "否" to the save question, and the same project double-clicked in the project manager.
TEST_F(ReportWindowTest, OpenClickedDuringTheFillIsRefusedAndTheReportIsMade)
{
    QToolButton *open = toolButton("tbOpen");
    ASSERT_NE(open, nullptr);
    duringTheFill([&] {
        dialogs.service().enqueue(ui::DialogService::Answer::No);
        QTimer::singleShot(0, frame.get(), [this] { openFromManager(); });
        QTest::mouseClick(open, Qt::LeftButton);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { kBusy });
    EXPECT_EQ(managersSeen, 0);
    ASSERT_FALSE(frmChild.isNull());
    EXPECT_EQ(CurDXGCItem, project);
    EXPECT_EQ(child()->pgcMain->currentWidget(), child()->tsPrint);
    EXPECT_EQ(reportRows(), rowsOfTheProject);
    EXPECT_GT(child()->printPage->RMPreview->pageCount(), 0);
    EXPECT_FALSE(ReportBusy);

    // Once the report is made the same click closes the project and opens it again.
    dialogs.service().clearShown();
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    QTimer::singleShot(0, frame.get(), [this] { openFromManager(); });
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(managersSeen, 1);
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { kSaveQuestion })
        << dialogs.service().shownTexts().join(u'|').toStdString();
    ASSERT_FALSE(frmChild.isNull());
    EXPECT_NE(CurDXGCItem, nullptr);
}

// Every way a user has to close, replace or change the project: each refused with the busy
// message while the rows are written, the project and its window untouched.
TEST_F(ReportWindowTest, EveryCommandThatWouldTouchTheProjectWaitsForTheFill)
{
    const struct
    {
        const char *what;
        std::function<void()> act;
        bool told = true; // a page change is undone without a word, as the tree's is
    } cases[] = {
        { "frame command 打开 (Ctrl+O)",
            [this] { QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier); } },
        { "frame command 新建 (Ctrl+N)",
            [this] { QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier); } },
        { "frame command 保存 (Ctrl+S)",
            [this] { QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier); } },
        { "tool button 不存盘", [this] { QTest::mouseClick(toolButton("tbQuitNoSave"), Qt::LeftButton); } },
        { "tool button 重新计算", [this] { QTest::mouseClick(toolButton("tbCalcAll"), Qt::LeftButton); } },
        { "tool button 退出", [this] { QTest::mouseClick(toolButton("tbQuit"), Qt::LeftButton); } },
        { "hidden command 打开", [this] { frame->action(QStringLiteral("acOpenGC"))->trigger(); } },
        { "工程属性", [this] { frame->action(QStringLiteral("acSetGCGK"))->trigger(); } },
        { "关闭当前窗口", [this] { frame->action(QStringLiteral("acCloseCurrentWindow"))->trigger(); } },
        { "关闭所有窗口", [this] { frame->action(QStringLiteral("acCloseAll"))->trigger(); } },
        { "the project window closed", [this] { frame->mdiArea()->subWindowList().constFirst()->close(); } },
        { "the frame closed", [this] { frame->close(); } },
        { "a unit project deleted from the tree's menu", [this] { child()->acDeleteGC->trigger(); } },
        { "another page of the project window",
            [this] { child()->pgcMain->setCurrentWidget(child()->tsGCGK); }, false },
        { "the project opened again through the host",
            [this] { (void)frame->openProject(projectPath(fileName(projectId)), {}); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = child()->projectFile();
        const QByteArray before = test::readAll(file);
        dialogs.service().clearShown();
        // Whatever the command would ask, the answer would let it go on.
        for (int i = 0; i < 3; ++i)
            dialogs.service().enqueue(ui::DialogService::Answer::Yes);
        duringTheFill([&] {
            QTimer::singleShot(0, frame.get(), [this] { openFromManager(); });
            c.act();
            QCoreApplication::processEvents();
        });
        dialogs.service().clearQueue();
        const QStringList shown = dialogs.service().shownTexts();
        EXPECT_EQ(shown.value(0), c.told ? kBusy : QString()) << shown.join('\n').toStdString();
        EXPECT_FALSE(shown.contains(kSaveQuestion));
        EXPECT_EQ(managersSeen, 0);
        ASSERT_FALSE(frmChild.isNull());
        ASSERT_FALSE(child()->closing());
        EXPECT_EQ(CurDXGCItem, project);
        EXPECT_EQ(project->DWGCList()->childCount(), 2);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(test::readAll(file), before);
        EXPECT_EQ(child()->pgcMain->currentWidget(), child()->tsPrint);
        EXPECT_EQ(reportRows(), rowsOfTheProject);
        EXPECT_FALSE(ReportBusy);
    }
}

// A question reached while a progress window is up finds it out of sight, and the progress
// window is back once the question is answered.
TEST_F(ReportWindowTest, NoProgressWindowCoversAQuestion)
{
    const auto progressShown = [] {
        QStringList shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()
                && (qobject_cast<QProgressDialog *>(w) || w->objectName() == QStringLiteral("frmShowHint")))
                shown << w->objectName();
        return shown;
    };
    QStringList whileAsked;
    QStringList afterwards;
    dialogs.service().setWhileShown([&](const ui::DialogService::Shown &) {
        // The user takes a while to read it: the progress windows' own timers run meanwhile.
        QTest::qWait(400);
        whileAsked += progressShown();
    });
    duringTheFill([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("dlgReportDataProgress"))
                w->show();
        ASSERT_FALSE(progressShown().isEmpty());
        dialogs.service().enqueue(ui::DialogService::Answer::Cancel);
        frame->mdiArea()->subWindowList().constFirst()->close();
        afterwards = progressShown();
    });
    EXPECT_FALSE(dialogs.service().shown().isEmpty());
    EXPECT_TRUE(whileAsked.isEmpty()) << whileAsked.join(' ').toStdString();
    EXPECT_TRUE(afterwards.contains(QStringLiteral("dlgReportDataProgress")))
        << afterwards.join(' ').toStdString();
    EXPECT_TRUE(afterwards.contains(QStringLiteral("frmShowHint"))) << afterwards.join(' ').toStdString();
}

} // namespace

namespace {

// A properties dialog confirmed with a new project name.
struct RenamingCatalogue : CatalogueWindows
{
    void showProjectManager(ProjectHost &) override { }
    bool editProjectProperties(ProjectHost &, TGCGKList *overview, qint64, QString &file) override
    {
        overview->SetGCMC(QStringLiteral("新名称"));
        CurDXGCItem->GCInfo().SetGCMC(QStringLiteral("新名称"));
        file = QFileInfo(file).path() + QStringLiteral("/新名称0001.qv");
        return true;
    }
};

// The report on screen, and so the next PDF or workbook, shows the names as they are now.
TEST_F(ReportWindowTest, TheShownReportFollowsARename)
{
    const auto shownText = [this] {
        const auto prepared = child()->printPage->runner()->engine()->prepared();
        QString all;
        if (prepared)
            for (const report::PreparedPage &p : prepared->pages)
                all += p.texts;
        return all;
    };
    QTreeWidgetItem *unit = child()->tvGCStru->topLevelItem(0)->child(0);
    clickNode(unit);
    ASSERT_EQ(child()->pgcMain->currentWidget(), child()->tsPrint);
    ASSERT_TRUE(shownText().contains(QStringLiteral("(土建工程)")));

    // Renamed in the tree, as the user types it.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    child()->acReNameGC->trigger();
    auto *editor = child()->tvGCStru->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Chinese text arrives from the input method, committed as a whole.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("主体结构"));
    QApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(unit->text(0), QStringLiteral("主体结构"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("(主体结构)"))) << shownText().left(200).toStdString();
    EXPECT_FALSE(shownText().contains(QStringLiteral("土建工程")));
    EXPECT_GT(child()->printPage->RMPreview->pageCount(), 0);

    // The project renamed in 工程属性.
    ASSERT_TRUE(shownText().contains(QStringLiteral("工程名称：大项目")));
    RenamingCatalogue renaming;
    frame->setCatalogueWindows(&renaming);
    frame->action(QStringLiteral("acSetGCGK"))->trigger();
    frame->setCatalogueWindows(&catalogue);
    EXPECT_TRUE(shownText().contains(QStringLiteral("工程名称：新名称")))
        << shownText().left(200).toStdString();
    EXPECT_FALSE(shownText().contains(QStringLiteral("大项目")));
}

} // namespace
