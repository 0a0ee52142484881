// Project properties: a changed name renames the file, its backup and the row; a refused
// name or a failed rename changes nothing.
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/ProjectProperties.h"
#include "model/tree/TGCGKItem.h"
#include "services/store/ProjectNames.h"

using namespace jss;
using namespace jss::catalogue;

namespace {

using Properties = test::CatalogueFixture;

TEST_F(Properties, ANewNameReachesOverviewHeaderCatalogueAndFileNames)
{
    const qint64 id = addProject(QStringLiteral("X"), QStringLiteral("0003"));
    QString file = projectPath(QStringLiteral("X0003.qv"));
    // The backup is made first so that the test can check it is renamed along with the project
    // file.
    ASSERT_TRUE(backupProjectFile(file));
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    ASSERT_NE(item, nullptr);

    ProjectOverview v = readOverview(*item->GCGKList());
    EXPECT_EQ(v.contractor, QStringLiteral("某公司"));
    v.name = QStringLiteral("Y");
    v.contractor = QStringLiteral("施工方");
    // The file is passed by reference, so a successful apply moves it to the new path, as the next
    // check shows.
    ASSERT_TRUE(applyProjectProperties(*item->GCGKList(), id, v, file));

    EXPECT_EQ(file, projectPath(QStringLiteral("Y0003.qv")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(backupPath(QStringLiteral("Y0003.qv"))));
    EXPECT_EQ(fileName(id), QStringLiteral("Y0003.qv"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")), QStringLiteral("Y"));
    EXPECT_EQ(item->GCInfo().GCMC(), QStringLiteral("Y"));
    EXPECT_EQ(item->GCGKList()->GCMC(), QStringLiteral("Y"));
    EXPECT_EQ(item->GCGKList()->BZDW(), QStringLiteral("施工方"));
}

TEST_F(Properties, ARefusedNameOrAFailedRenameChangesNothing)
{
    const qint64 id = addProject(QStringLiteral("X"), QStringLiteral("0003"));
    // A second project with the same number already owns Z0003.qv, so renaming X to "Z" runs into
    // an existing file.
    addProject(QStringLiteral("Z"), QStringLiteral("0003"));
    const QString original = projectPath(QStringLiteral("X0003.qv"));
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(original, true));
    ASSERT_NE(item, nullptr);

    for (const char *name : { "a.b", "Z" }) {
        SCOPED_TRACE(name);
        // The overview is read again on each pass, so a change left behind by the failed first try
        // would show up in the second.
        ProjectOverview v = readOverview(*item->GCGKList());
        v.name = QString::fromUtf8(name);
        v.contractor = QStringLiteral("不应写入");
        // The path is reset on each pass, and a refusal must hand it back unchanged.
        QString file = original;
        EXPECT_FALSE(applyProjectProperties(*item->GCGKList(), id, v, file));
        EXPECT_EQ(file, original);
        EXPECT_EQ(item->GCGKList()->GCMC(), QStringLiteral("X"));
        // The contractor was not written either, so the whole overview is left alone when the name
        // or the rename fails, not just GCMC.
        EXPECT_EQ(item->GCGKList()->BZDW(), QStringLiteral("某公司"));
        EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_NA")), QStringLiteral("X"));
        EXPECT_EQ(fileName(id), QStringLiteral("X0003.qv"));
    }
}

} // namespace

namespace {

// The file name comes from the catalogue row's GCBH as well as from the overview. A number set
// straight in the catalogue moves the file on the next confirm, even when the overview is
// unchanged.
TEST_F(Properties, ANumberChangedInTheCatalogueReachesTheFileNameOnTheNextConfirm)
{
    const qint64 id = addProject(QStringLiteral("X"), QStringLiteral("0003"));
    QString file = projectPath(QStringLiteral("X0003.qv"));
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    ASSERT_NE(item, nullptr);
    // Confirming without a change keeps the file where it is.
    ASSERT_TRUE(applyProjectProperties(*item->GCGKList(), id, readOverview(*item->GCGKList()), file));
    EXPECT_EQ(file, projectPath(QStringLiteral("X0003.qv")));
    ASSERT_TRUE(setCatalogueField(id, QStringLiteral("GCBH"), QStringLiteral("0007")));
    ASSERT_TRUE(applyProjectProperties(*item->GCGKList(), id, readOverview(*item->GCGKList()), file));
    EXPECT_EQ(file, projectPath(QStringLiteral("X0007.qv")));
    EXPECT_EQ(fileName(id), QStringLiteral("X0007.qv"));
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("X0003.qv"))));
}

} // namespace
