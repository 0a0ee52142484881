// Renders the library maintenance windows over the libraries the build ships, as PNG files in
// <build>/screenshots for a person to judge. Checks only that each picture was written.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "catalogue/libraries/TfrmWHDEK.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "model/tree/TDWGCItem.h"
#include "platform/ui/DBTreeView.h"
#include "sample/SampleProject.h"
#include "services/ui/QDLibraryTree.h"
#include "workspace/dialogs/StructureCheckTree.h"
#include "workspace/dialogs/TfrmMergeZGC.h"
#include "workspace/dialogs/TfrmTotalFB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace jss;

namespace {

class LibraryScreenshots : public test::MaintenanceFixture
{
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        // The libraries the build lays out, in place of the small ones of the fixture.
        const QString shipped = QStringLiteral(QT_TESTCASE_BUILDDIR "/../app/Data/");
        // QT_TESTCASE_BUILDDIR is fixed at compile time. Without the laid-out app/Data folder the
        // test is skipped.
        if (!QFile::exists(shipped + QStringLiteral("清单库.mdb")))
            GTEST_SKIP() << "the program folder has not been laid out";
        // Both libraries are closed before their files are replaced, and only the bill library is
        // opened again here.
        dm->ddSysQD.close();
        dm->ddSysDE.close();
        for (const char *name : { "清单库.mdb", "房屋建筑与装饰工程定额.dek" }) {
            const QString file = appPath(QStringLiteral("Data/") + QString::fromUtf8(name));
            // The result is not checked because the fixture never wrote the quota file. Removing
            // first matters because QFile::copy does not overwrite an existing file.
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(shipped + QString::fromUtf8(name), file));
        }
        ASSERT_TRUE(OpenDatabase(dm->ddSysQD, appPath(QStringLiteral("Data/清单库.mdb"))));
    }

    void save(QWidget &window, const QString &name)
    {
        // Pictures go to JSS_BUILD_DIR/screenshots when that is set, or else to the folder above
        // the test build directory. The folder is created if it is missing.
        const QByteArray build = qgetenv("JSS_BUILD_DIR");
        const QString folder
            = (build.isEmpty() ? QStringLiteral(QT_TESTCASE_BUILDDIR "/..") : QString::fromLocal8Bit(build))
            + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        // grab renders the widget. A failed save stops the test with the path, and a zero-length
        // file fails the check below.
        ASSERT_TRUE(window.grab().save(path, "PNG")) << path.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
};

TEST_F(LibraryScreenshots, QuotaAndBillLibraryWindows)
{
    TfrmWHDEK quotas;
    quotas.resize(1000, 600);
    ASSERT_TRUE(test::showActive(quotas));
    // The quota library is picked by its shown name. Then the third list entry and a data cell are
    // selected so the picture shows content.
    quotas.cmbDEZY->setCurrentIndex(quotas.cmbDEZY->findText(QStringLiteral("房屋建筑与装饰工程定额")));
    quotas.dxdtList->setCurrentItem(quotas.dxdtList->topLevelItem(2));
    quotas.asgWHDEK->setCurrentCell(2, 3);
    save(quotas, QStringLiteral("quotalibrary.png"));

    TfrmWHQDK bills;
    bills.resize(1100, 600);
    ASSERT_TRUE(test::showActive(bills));
    // The second edition, its first speciality and that speciality's fourth chapter are opened in
    // turn.
    QTreeWidgetItem *edition = bills.tvQD->topLevelItem(1);
    edition->setExpanded(true);
    QTreeWidgetItem *speciality = edition->child(0);
    speciality->setExpanded(true);
    QTreeWidgetItem *chapter = speciality->child(3);
    chapter->setExpanded(true);
    // The chapter's first section is selected when it has one; otherwise the chapter itself is
    // selected.
    bills.tvQD->setCurrentItem(chapter->childCount() > 0 ? chapter->child(0) : chapter);
    bills.asgWHQDK->setCurrentCell(2, 2);
    save(bills, QStringLiteral("billlibrary.png"));
}

// The picker hands over one project file.
class OnePick : public CatalogueWindows
{
public:
    // Opening the project manager does nothing, and the file picker always returns the file set on
    // it.
    void showProjectManager(ProjectHost &) override { }
    QString selectProjectFile(ProjectHost &) override { return file; }
    QString file;
};

TEST_F(LibraryScreenshots, MergeAndSummaryDialogs)
{
    TQNNativeXML other;
    // A second sample project is saved to a .qv file so the merge dialog has another project to
    // read.
    sample::BuildSampleProject(other, QStringLiteral("职工住宅楼"), QStringLiteral("0002"));
    OnePick picker;
    picker.file = projectPath(QStringLiteral("职工住宅楼0002.qv"));
    other.SaveToFile(picker.file, true);
    test::MdiHost host;

    TfrmMergeZGC merge(host, &picker);
    ASSERT_TRUE(test::showActive(merge));
    // Clicking open loads the picked file into the structure tree, which the next check requires
    // to be non-empty.
    QTest::mouseClick(merge.btnOpen, Qt::LeftButton);
    ASSERT_GT(merge.tvStru->topLevelItemCount(), 0);
    QTreeWidgetItem *unit = merge.tvStru->topLevelItem(0)->child(0);
    unit->child(0)->setCheckState(0, Qt::Checked);
    // The second child is checked only when the unit has one.
    if (unit->childCount() > 1)
        unit->child(1)->setCheckState(0, Qt::Checked);
    save(merge, QStringLiteral("mergeproject.png"));

    TQNNativeXML open;
    TDXGCItem *project = sample::BuildSampleProject(open);
    // The summary dialog opens over a fresh sample project, with the first division of its first
    // unit as the current one.
    TFBItem *current = project->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    TfrmTotalFB summary(project, current);
    ASSERT_TRUE(test::showActive(summary));
    summary.tvStru->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    save(summary, QStringLiteral("summarisedivisions.png"));
}

} // namespace
