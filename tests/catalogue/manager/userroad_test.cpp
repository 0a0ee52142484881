// The road a new user takes through the catalogue: three new projects, one deleted and
// restored, one exported and imported back, one copied, one renamed in the grid and one in
// its properties. After every step the catalogue, the project files, the backups and the
// recycle area agree, and every catalogued project loads.
#include "catalogue/CatalogueFixture.h"

#include "ScriptedDialogs.h"
#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/CatalogueStore.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/NewProjectFile.h"
#include "catalogue/manager/ProjectProperties.h"
#include "catalogue/manager/TfrmResumeGC.h"
#include "model/file/HeaderReader.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "services/store/Catalogue.h"
#include "services/store/ProjectNames.h"

#include <set>

using namespace jss;
using namespace jss::catalogue;

namespace {

class UserRoad : public test::CatalogueFixture
{
protected:
    // Every row names a file that loads and whose header carries the row's name (a copy
    // keeps its source's header and an import its own, so those are named here).
    void expectAgreement(const std::set<QString> &headerNamedOtherwise = {})
    {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from Manage"));
        q.open();
        std::set<QString> listed;
        for (q.first(); !q.eof(); q.next()) {
            const QString file = q.fieldByName(QStringLiteral("FilePath")).asString();
            const QString name = q.fieldByName(QStringLiteral("GC_NA")).asString();
            SCOPED_TRACE(file.toStdString());
            listed.insert(file);
            TQNNativeXML doc;
            TDXGCItem *item = nullptr;
            EXPECT_NO_THROW(item = doc.LoadProject(TQNNativeXML::ReadFileToStream(projectPath(file), true)));
            ASSERT_NE(item, nullptr);
            if (!headerNamedOtherwise.count(name)) {
                EXPECT_EQ(item->GCInfo().GCMC(), name);
            }
            const QString backup = backupPath(file);
            if (QFileInfo::exists(backup)) {
                EXPECT_NE(doc.LoadProject(TQNNativeXML::ReadFileToStream(backup, true)), nullptr);
            }
        }
        // No project file without its row, no backup without its project.
        const QStringList files = QDir(appPath(QStringLiteral("工程文件")))
                                      .entryList({ QStringLiteral("*.qv") }, QDir::Files | QDir::Hidden);
        EXPECT_EQ(std::set<QString>(files.begin(), files.end()), listed);
        for (const QString &b : QDir(appPath(QStringLiteral("工程文件/备份文件"))).entryList(QDir::Files))
            EXPECT_TRUE(listed.count(b)) << b.toStdString();
        // Each recycle row has its archive, and each archive its row.
        EXPECT_EQ(
            rowCount(QStringLiteral("DeleteFile")), QDir(GetRecyclePath()).entryList(QDir::Files).size());
    }

    qint64 idOf(const QString &name)
    {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from Manage Where GC_NA='%1'").arg(name));
        q.open();
        return q.eof() ? 0 : q.fieldByName(QStringLiteral("GC_ID")).asInteger();
    }

    test::ScriptedDialogs dialogs;
};

TEST_F(UserRoad, EveryStepLeavesCatalogueFilesBackupsAndRecycleAreaInAgreement)
{
    for (const char *name : { "一号楼", "二号楼", "三号楼" }) {
        const Expected<CreatedProject> created
            = createProject({ proposedProjectNumber(), QString::fromUtf8(name), {}, {} });
        ASSERT_TRUE(created) << created.message().toStdString();
        ASSERT_TRUE(backupProjectFile(created->file));
    }
    expectAgreement();

    ASSERT_TRUE(deleteProject(idOf(QStringLiteral("二号楼"))));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 2);
    expectAgreement();

    {
        TfrmResumeGC restore;
        restore.grid()->setCurrentCell(1, 1);
        dialogs.service().enqueue(ui::DialogService::Answer::Yes);
        restore.acResumeExecute();
    }
    EXPECT_NE(idOf(QStringLiteral("二号楼")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    expectAgreement();

    const QString exported = appPath(QStringLiteral("导出/一号楼"));
    ASSERT_TRUE(QDir().mkpath(appPath(QStringLiteral("导出"))));
    const Expected<bool> written
        = exportProjectFile(ProjectPathByID(idOf(QStringLiteral("一号楼"))), exported, true, {});
    ASSERT_TRUE(written && *written) << written.message().toStdString();
    const Expected<AddedProject> imported = importProject(exported + QStringLiteral(".zqv"), {});
    ASSERT_TRUE(imported) << imported.message().toStdString();
    expectAgreement({ QStringLiteral("一号楼") });

    const Expected<AddedProject> copied
        = copyProject(ProjectPathByID(idOf(QStringLiteral("三号楼"))), QStringLiteral("复制三号楼"), {});
    ASSERT_TRUE(copied) << copied.message().toStdString();
    expectAgreement({ QStringLiteral("一号楼"), QStringLiteral("复制三号楼") });

    ASSERT_TRUE(renameFromGrid(idOf(QStringLiteral("二号楼")), QStringLiteral("综合楼")));
    expectAgreement({ QStringLiteral("一号楼"), QStringLiteral("复制三号楼") });

    const qint64 third = idOf(QStringLiteral("三号楼"));
    QString file = ProjectPathByID(third);
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    ASSERT_NE(item, nullptr);
    ProjectOverview v = readOverview(*item->GCGKList());
    v.name = QStringLiteral("办公楼");
    ASSERT_TRUE(applyProjectProperties(*item->GCGKList(), third, v, file));
    SaveProjectNow(doc, file, true);
    expectAgreement({ QStringLiteral("一号楼"), QStringLiteral("复制三号楼") });
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 5);
    EXPECT_TRUE(QFileInfo::exists(backupPath(StoredFileName(file))));
}

} // namespace
