/*
 * Tests the per-unit workbook export started by acExportExcelHYMakeExecute. It checks where the
 * folder browser opens, that a stop from the progress bar leaves no partial workbook and is not
 * reported as an error, that a completed run writes one workbook per unit project into a folder
 * named after the project, and that a failure is shown with the returned message. grow builds a
 * project large enough for the progress bar to appear.
 */
#include "workspace/WorkspaceFixture.h"

#include "model/tree/TreeFixture.h"
#include "services/excel/ProjectWorkbooks.h"
#include "workspace/project/ProjectWorkbookExport.h"

#include <QProgressDialog>
#include <QTimer>

using namespace jss;

namespace {

class ProjectWorkbookExportTest : public test::WorkspaceFixture
{
protected:
    // Two unit projects of 10,000 rows each: divisions, bill items and their quota items.
    static void grow(test::ProjectFixture &p)
    {
        p.root->SetGCMC(QStringLiteral("大工程"));
        for (const char *name : { "土建", "安装" }) {
            TDWGCItem *unit = test::addUnit(p.dx, QString::fromUtf8(name));
            for (int f = 0; f < 10; ++f) {
                TFBItem *fb = test::addDivision(unit, QStringLiteral("分部%1").arg(f + 1));
                for (int q = 0; q < 333; ++q) {
                    TQDItem *qd = test::addBill(fb, {}, {}, QStringLiteral("m3"),
                        QStringLiteral("010101001%1").arg(q, 3, 10, QLatin1Char('0')));
                    test::addQuota(qd, QStringLiteral("1-%1").arg(q))->SetDEK(QStringLiteral("(2002)建筑"));
                    test::addQuota(qd, QStringLiteral("2-%1").arg(q));
                }
            }
        }
    }

    QStringList workbooksIn(const QString &folder) const
    {
        // Hidden files are listed too, so a hidden leftover would also make the list non-empty.
        // The names are sorted so they compare regardless of directory order.
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(ProjectWorkbookExportTest, TheBrowserOpensAtTheExcelFolderAndCancelWritesNothing)
{
    test::ProjectFixture p;
    grow(p);
    QWidget window;
    // Without an Excel folder the browser opens with no initial path; with one, it opens there. No
    // path is queued, so the browse is cancelled and nothing is written.
    for (const bool excelFolder : { false, true }) {
        SCOPED_TRACE(excelFolder);
        if (excelFolder) {
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Excel")));
        }
        m_dialogs.service().clearShown();
        const Expected<QStringList> written = acExportExcelHYMakeExecute(&window, p.dx);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.kind(), ErrorKind::Cancelled);
        ASSERT_EQ(m_dialogs.service().shown().size(), 1);
        const ui::DialogService::Shown &browser = m_dialogs.service().shown().first();
        EXPECT_EQ(browser.kind, ui::DialogService::Kind::Folder);
        EXPECT_EQ(browser.caption, QStringLiteral("请选择导出的目录:   "));
        EXPECT_EQ(QDir::cleanPath(browser.initial),
            excelFolder ? QDir::cleanPath(path(QStringLiteral("Excel"))) : QString());
    }
    EXPECT_TRUE(workbooksIn(path(QStringLiteral("Excel/大工程"))).isEmpty());
}

TEST_F(ProjectWorkbookExportTest, ALargeProjectShowsProgressAndAStopLeavesNoHalfWorkbook)
{
    test::ProjectFixture p;
    grow(p);
    // Each division gives one row, and each bill one row plus two quota rows, so a division gives
    // 1 + 333 × 3 = 1000 rows. That makes 10,000 rows per unit and 20,000 for the project.
    ASSERT_EQ(ExportRowCount(p.dx), 2 * 10 * (1 + 333 * 3));
    QWidget window;
    const QString out = path(QStringLiteral("导出"));
    ASSERT_TRUE(QDir().mkpath(out));

    // Stopped from the bar as soon as it shows: nothing of the first workbook is left.
    bool shown = false;
    // A zero-delay timer runs only once events are processed, which happens during the export; at
    // that point it cancels the named progress dialog and records whether it was visible.
    QTimer::singleShot(0, &window, [&] {
        if (auto *bar = window.findChild<QProgressDialog *>(QStringLiteral("ExcelExportProgress"))) {
            shown = bar->isVisible();
            bar->cancel();
        }
    });
    m_dialogs.service().enqueuePath(out);
    Expected<QStringList> written = acExportExcelHYMakeExecute(&window, p.dx);
    EXPECT_TRUE(shown);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), ErrorKind::Cancelled);
    EXPECT_TRUE(workbooksIn(QDir(out).filePath(QStringLiteral("大工程"))).isEmpty());
    // A stop shows no message that mentions cancelling.
    EXPECT_TRUE(m_dialogs.service().shownTexts().filter(QStringLiteral("取消")).isEmpty())
        << "a stop is not an error";

    // Left alone, it writes both.
    m_dialogs.service().enqueuePath(out);
    written = acExportExcelHYMakeExecute(&window, p.dx);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    EXPECT_EQ(workbooksIn(QDir(out).filePath(QStringLiteral("大工程"))),
        QStringList({ QStringLiteral("土建.xlsx"), QStringLiteral("安装.xlsx") }));
    EXPECT_EQ(window.findChild<QProgressDialog *>(), nullptr) << "the bar goes with the export";
}

TEST_F(ProjectWorkbookExportTest, AFailureIsShown)
{
    test::ProjectFixture p;
    grow(p);
    QWidget window;
    // A plain file stands at the chosen path, so no folder can be made under it. The last dialog
    // shown must carry exactly the returned error.
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("占位")), "a file where the folder should be"));
    m_dialogs.service().enqueuePath(path(QStringLiteral("占位")));
    const Expected<QStringList> written = acExportExcelHYMakeExecute(&window, p.dx);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(m_dialogs.service().shownTexts().last(), written.message());
}
