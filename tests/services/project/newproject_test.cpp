// The skeleton of a new project, unit projects and divisions at a position, and the overview
// rows from the template.
#include "ProjectFixture.h"

#include "model/file/HeaderReader.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TreeFixture.h"
#include "platform/base/Error.h"
#include "services/project/NewProject.h"

using namespace jss;

namespace {

using NewProject = test::LibraryFixture;

// Attribute names come back in the node's order, so the comparisons below check order as well as
// presence.
QStringList attributeNames(const xml::XmlNode *node)
{
    QStringList names;
    for (const xml::XmlAttribute &a : node->attributes())
        names << a.name;
    return names;
}

// The skeleton has a header root "jsswj" with four attributes in a fixed order, the project node
// as its only child, six template overview rows, and one unit "单位工程" holding the division "分部1".
TEST_F(NewProject, TheSkeletonHasTheHeaderTheTemplateRowsAndOneUnitWithOneDivision)
{
    TQNNativeXML doc;
    doc.setLayout(xml::XmlLayout::Compact);
    TDXGCItem *dx = NewGCDocument(QStringLiteral("综合楼"), doc);
    ASSERT_NE(dx, nullptr);
    EXPECT_EQ(doc.version(), QStringLiteral("1.0"));
    EXPECT_EQ(doc.encoding(), QStringLiteral("gb2312"));
    // NewGCDocument resets the layout to Readable even though Compact was set before the call.
    EXPECT_EQ(doc.layout(), xml::XmlLayout::Readable);

    xml::XmlNode *root = doc.root();
    EXPECT_EQ(root->name(), QStringLiteral("jsswj"));
    EXPECT_EQ(attributeNames(root),
        QStringList({ QStringLiteral("Ver"), QStringLiteral("gcmc"), QStringLiteral("CreateDate"),
            QStringLiteral("LastUseDate") }));
    EXPECT_EQ(TGCInfoView(root).Ver(), QStringLiteral("1.1"));
    EXPECT_EQ(TGCInfoView(root).GCMC(), QStringLiteral("综合楼"));
    // Both dates are stamped with the current date when the skeleton is made.
    EXPECT_EQ(TGCInfoView(root).CreateDate().date(), QDate::currentDate());
    EXPECT_EQ(TGCInfoView(root).LastUseDate().date(), QDate::currentDate());
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->childAt(0), dx);

    TGCGKList *gk = dx->GCGKList();
    // Each pair is a row's caption (MC) and its key (BL). The content (NR) starts empty.
    const char *rows[][2] = { { "工程名称", "GCMC" }, { "施工单位", "BZDW" }, { "编制人", "BZR" },
        { "复核人", "FHR" }, { "建设单位", "JSDW" }, { "打印日期", "DATE" } };
    ASSERT_EQ(gk->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gk->GetItem(i)->MC(), QString::fromUtf8(rows[i][0]));
        EXPECT_EQ(gk->GetItem(i)->BL(), QString::fromUtf8(rows[i][1]));
        EXPECT_EQ(gk->GetItem(i)->NR(), QString());
        EXPECT_EQ(gk->GetItem(i)->document(), &doc);
        // The in-text rename of a project finds its name row by this very order.
        EXPECT_EQ(attributeNames(gk->GetItem(i)),
            QStringList({ QStringLiteral("mc"), QStringLiteral("nr"), QStringLiteral("bl") }));
    }
    ASSERT_EQ(dx->DWGCList()->childCount(), 1);
    TDWGCItem *dw = dx->DWGCList()->GetItem(0);
    EXPECT_EQ(dw->MC(), QStringLiteral("单位工程"));
    ASSERT_EQ(dw->GetFBList()->childCount(), 1);
    EXPECT_EQ(dw->GetFBList()->GetItem(0)->MC(), QStringLiteral("分部1"));
    EXPECT_EQ(dw->GetFBList()->GetItem(0)->document(), &doc);

    // A second project in the same document replaces the first.
    NewGCDocument(QStringLiteral("办公楼"), doc);
    EXPECT_EQ(TGCInfoView(doc.root()).GCMC(), QStringLiteral("办公楼"));
    EXPECT_EQ(doc.root()->childCount(), 1);
}

TEST_F(NewProject, ASavedSkeletonReadsBackWithAndWithoutDeciphering)
{
    TQNNativeXML doc;
    NewGCDocument(QStringLiteral("综合楼"), doc);
    TGCInfoView(doc.root()).SetGCBH(QStringLiteral("0007"));
    const QString file = projectPath(QStringLiteral("综合楼0007.qv"));
    // false writes plain XML, as the "<?xml " prefix below confirms.
    doc.SaveToFile(file, false);
    EXPECT_EQ(test::readAll(file).left(6), QByteArray("<?xml "));
    // The reference bytes come from the Readable layout that NewGCDocument set, which is why each
    // read-back copy is switched to Readable before comparing.
    const QByteArray written = doc.WriteToStream();

    // Reading succeeds both with and without deciphering, even though the file was saved plain.
    for (bool decipher : { true, false }) {
        SCOPED_TRACE(decipher);
        TQNNativeXML back;
        back.ReadFromStream(TQNNativeXML::ReadFileToStream(file, decipher));
        ASSERT_NE(back.DXGCItem(), nullptr);
        EXPECT_EQ(
            back.DXGCItem()->DWGCList()->GetItem(0)->GetFBList()->GetItem(0)->MC(), QStringLiteral("分部1"));
        EXPECT_EQ(back.DXGCItem()->GCGKList()->childCount(), 6);
        back.setLayout(xml::XmlLayout::Readable);
        EXPECT_EQ(back.WriteToStream(), written);

        TGCInfo header;
        // LoadHeaderFromFile reads only the header and takes the same decipher flag.
        LoadHeaderFromFile(header, file, decipher);
        EXPECT_EQ(header.GCMC(), QStringLiteral("综合楼"));
        EXPECT_EQ(header.GCBH(), QStringLiteral("0007"));
    }
}

// With the template file gone, LoadDefaultGCGK throws and keeps the existing row and its filled-in
// content. NewGCDocument also throws, but only after the project node exists, so the document
// keeps a project whose overview list is empty.
TEST_F(NewProject, AMissingTemplateRaisesAndLeavesTheOverviewAsItWas)
{
    test::ProjectFixture p;
    auto owned = std::make_unique<TGCGKItem>();
    TGCGKItem *row = owned.get();
    p.dx->GCGKList()->appendChild(std::move(owned));
    row->SetBL(QStringLiteral("GCMC"));
    row->SetNR(QStringLiteral("已填写"));
    ASSERT_TRUE(QFile::remove(appPath(QStringLiteral("Data/system.mdb"))));
    EXPECT_THROW(LoadDefaultGCGK(p.dx), Error);
    EXPECT_EQ(p.dx->GCGKList()->childCount(), 1);
    // The list's GCMC reads the content of the row whose BL is "GCMC".
    EXPECT_EQ(p.dx->GCGKList()->GCMC(), QStringLiteral("已填写"));

    TQNNativeXML doc;
    EXPECT_THROW(NewGCDocument(QStringLiteral("新"), doc), Error);
    ASSERT_NE(doc.DXGCItem(), nullptr);
    EXPECT_EQ(doc.DXGCItem()->GCGKList()->childCount(), 0);
}

TEST_F(NewProject, ATemplateWithoutTheTableRaises)
{
    ASSERT_TRUE(QFile::remove(appPath(QStringLiteral("Data/system.mdb"))));
    // The file exists but holds no overview table.
    test::runSql(appPath(QStringLiteral("Data/system.mdb")), "CREATE TABLE other (x TEXT);");
    test::ProjectFixture p;
    EXPECT_THROW(LoadDefaultGCGK(p.dx), Error);
    EXPECT_EQ(p.dx->GCGKList()->childCount(), 0);
}

TEST_F(NewProject, TheTemplateIsFoundInAnyLetterCaseAndReplacesEveryRow)
{
    // Renaming to a different case checks that the template file name is matched without regard to
    // letter case.
    ASSERT_TRUE(QFile::rename(
        appPath(QStringLiteral("Data/system.mdb")), appPath(QStringLiteral("Data/System.MDB"))));
    TQNNativeXML doc;
    TDXGCItem *dx = NewGCDocument(QStringLiteral("综合楼"), doc);
    dx->GCGKList()->NodeNew(QStringLiteral("gcgk"));
    // The seventh row comes from NodeNew. The reload below drops it, so loading replaces the rows
    // instead of appending to them.
    ASSERT_EQ(dx->GCGKList()->childCount(), 7);
    LoadDefaultGCGK(dx);
    EXPECT_EQ(dx->GCGKList()->childCount(), 6);
}

TEST_F(NewProject, AProgramFolderWhosePathHoldsAQuoteStillFindsTheTemplate)
{
    const QString quoted = appPath(QStringLiteral("O'Neil"));
    ASSERT_TRUE(QDir().mkpath(quoted + QStringLiteral("/Data")));
    ASSERT_TRUE(QFile::copy(
        appPath(QStringLiteral("Data/system.mdb")), quoted + QStringLiteral("/Data/system.mdb")));
    // The apostrophe in the folder path must not break the template lookup.
    fs::setProgramFolder(quoted);
    TQNNativeXML doc;
    TDXGCItem *dx = NewGCDocument(QStringLiteral("综合楼"), doc);
    EXPECT_EQ(dx->GCGKList()->childCount(), 6);
}

TEST_F(NewProject, UnitsAndDivisionsGoToTheirIndexOrLast)
{
    const struct
    {
        int index;
        int expectedPosition;
    } cases[] = { { -1, 2 }, { 2, 2 }, { 7, 2 }, { 0, 0 }, { 1, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        test::ProjectFixture p;
        TDWGCItem *unit = test::addUnit(p.dx, QStringLiteral("一"));
        test::addUnit(p.dx, QStringLiteral("二"));
        AddDWGC(QStringLiteral("新单位"), p.dx, c.index);
        ASSERT_EQ(p.dx->DWGCList()->childCount(), 3);
        EXPECT_EQ(p.dx->DWGCList()->GetItem(c.expectedPosition)->MC(), QStringLiteral("新单位"));
        EXPECT_EQ(p.dx->DWGCList()->GetItem(c.expectedPosition)->document(), nullptr);

        test::addDivision(unit, QStringLiteral("甲"));
        test::addDivision(unit, QStringLiteral("乙"));
        AddFB(QStringLiteral("新分部"), unit, c.index);
        ASSERT_EQ(unit->GetFBList()->childCount(), 3);
        EXPECT_EQ(unit->GetFBList()->GetItem(c.expectedPosition)->MC(), QStringLiteral("新分部"));
    }
    // A null parent must simply return. No assertion follows, so the test only needs these calls
    // not to crash.
    AddDWGC(QStringLiteral("x"), nullptr, 0);
    AddFB(QStringLiteral("x"), nullptr, 0);
}

} // namespace
