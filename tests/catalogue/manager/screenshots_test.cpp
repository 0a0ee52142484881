// Renders the catalogue's windows as a person sees them: the project manager with a few
// projects in groups, the new-project dialog and the properties dialog, as PNG files in
// <build>/screenshots for a person to judge. Checks only that each picture was written.
#include "catalogue/CatalogueFixture.h"

#include "ScriptedDialogs.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/TfrmGCGK.h"
#include "catalogue/manager/TfrmImportGC.h"
#include "catalogue/manager/TfrmManage.h"
#include "catalogue/manager/TfrmNewGC.h"
#include "catalogue/manager/TfrmResumeGC.h"
#include "platform/ui/AppFonts.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QTreeWidget>

#include <QPixmap>
#include <QTest>

using namespace jss;

namespace {

class Screenshots : public test::CatalogueFixture
{
protected:
    // The folder comes from JSS_BUILD_DIR when it is set and from the fixture's app folder
    // otherwise. It is created on every call, so the first picture needs no folder set up
    // beforehand.
    QString target(const QString &name)
    {
        const QByteArray build = qgetenv("JSS_BUILD_DIR");
        const QString folder
            = (build.isEmpty() ? app.path() : QString::fromLocal8Bit(build)) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }

    // The window is shown and waited for until it is exposed, so grab() draws what is on screen. A
    // saved file of size zero still counts as a failure.
    void save(QWidget &window, const QString &name)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString path = target(name);
        ASSERT_TRUE(window.grab().save(path, "PNG")) << path.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }

    test::ScriptedDialogs dialogs;
    test::FakeHost host;
};

TEST_F(Screenshots, ManagerNewProjectAndProperties)
{
    const struct
    {
        const char *name;
        const char *group;
        const char *type;
    } projects[] = {
        { "滨江花园1号楼", "住宅", "框架结构" },
        { "滨江花园2号楼", "住宅", "框架结构" },
        { "实验小学教学楼", "学校", "砖混结构" },
        { "市民服务中心", "办公", "框剪结构" },
        { "城东污水泵站", "", "" },
    };
    // Incrementing n inside the call numbers the projects 0001 to 0005 in the order of the table.
    int n = 0;
    for (const auto &p : projects) {
        const qint64 id = addProject(QString::fromUtf8(p.name),
            QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), QString::fromUtf8(p.group));
        // n fills a single digit of each timestamp, so this only holds while there are fewer than
        // ten projects.
        DM->ddManage.execute(
            QStringLiteral("Update Manage Set GC_LX='%1', CreateDate='2024-03-0%2 08:30:00', "
                           "LastUseDate='2024-04-1%2 17:05:00' Where GC_ID=%3")
                .arg(QString::fromUtf8(p.type))
                .arg(n)
                .arg(id));
    }
    // Fonts are set up before any window is built, so each picture uses the program's fonts.
    ui::setUpFonts();
    {
        TfrmManage manager(host, TfrmManage::Mode::Manager);
        save(manager, QStringLiteral("catalogue-manager.png"));
        TfrmSetGridInfo layout;
        // The grid-settings window takes its column list from the manager's grid, and the third
        // entry is selected so that the picture shows a selection.
        layout.loadColumns(*manager.grid());
        {
            auto *tree = layout.findChild<QTreeWidget *>(QStringLiteral("tvGridInfo"));
            tree->setCurrentItem(tree->topLevelItem(2));
        }
        save(layout, QStringLiteral("grid-settings.png"));
    }
    {
        TfrmNewGC dialog(host);
        save(dialog, QStringLiteral("catalogue-new-project.png"));
    }
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(
        TQNNativeXML::ReadFileToStream(projectPath(QStringLiteral("市民服务中心0004.qv")), true));
    ASSERT_NE(item, nullptr);
    TfrmGCGK properties(item->GCGKList(), 4, projectPath(QStringLiteral("市民服务中心0004.qv")));
    save(properties, QStringLiteral("catalogue-properties.png"));

    // A project is deleted first, so the restore window is drawn after a deletion.
    ASSERT_TRUE(catalogue::deleteProject(5));
    {
        TfrmResumeGC restore;
        save(restore, QStringLiteral("catalogue-restore.png"));
    }
    // The import list is filled with file names before the shot, so the picture shows entries
    // rather than an empty list.
    TfrmImportGC import;
    import.addFiles({ QStringLiteral("/home/estimator/下载/滨江花园3号楼0007.zqv"),
        QStringLiteral("/home/estimator/下载/城西综合楼.qv") });
    save(import, QStringLiteral("catalogue-import.png"));
}

} // namespace
