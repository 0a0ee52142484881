/*
 * Tests that read a library of bill items from a Jet database into a QTreeWidget, with editions as
 * roots, then specialities, chapters and sections. Sections filed straight under a speciality and
 * bill items filed straight under a chapter are added later by separate lazy loaders. The fixture
 * writes an empty file into a temporary folder, opens it as the database and fills four tables,
 * with rows inserted out of code order so the expectations also check sorting. Each test calls
 * LoadQDLibraryTree before any loader, because the loaders fill nodes that it made.
 */
#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "services/ui/QDLibraryTree.h"
#include "support/TestSupport.h"

#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// 2008: speciality 01 with chapters 0101 (sections 010101, 010102) and 0102 (no sections,
// bill items filed under the chapter), speciality 02 without chapters (sections filed under
// "02" in both editions). 2013: no specialities.
class QDLibraryTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the temporary folder there is no place for the database file, so the test stops
        // here.
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("清单库.mdb"));
        // The file must exist before the database opens it; it is written with empty contents.
        ASSERT_TRUE(jss::test::writeAll(path, {}));
        db.setDatabaseName(path);
        db.open();
        // The 2013 rows reuse 2008 codes, and the '01%' row carries a LIKE pattern, so a loader
        // that ignored the edition or matched codes as patterns would add nodes the tests forbid.
        const char *statements[] = {
            "create table ZYLB (QDLB text, ZY_NO text, ZY_NA text)",
            "create table Chapter (QDLB text, ZY_NO text, CH_NO text, CH_NA text)",
            "create table Sector (QDLB text, CH_NO text, SE_NO text, SE_NA text)",
            "create table QDK (QDLB text, SE_NO text, QD_NO text, QD_NA text)",
            "insert into ZYLB values ('2008', '02', '安装工程')",
            "insert into ZYLB values ('2008', '01', '建筑工程')",
            "insert into Chapter values ('2008', '01', '0102', '桩基工程')",
            "insert into Chapter values ('2008', '01', '0101', '土石方工程')",
            "insert into Sector values ('2008', '0101', '010102', '石方工程')",
            "insert into Sector values ('2008', '0101', '010101', '土方工程')",
            "insert into Sector values ('2008', '02', '0201', '电气设备')",
            "insert into Sector values ('2013', '02', '0299', '另一版本')",
            "insert into QDK values ('2008', '0102', '010201001', '预制钢筋混凝土桩')",
            "insert into QDK values ('2008', '0102', '010201002', '接桩')",
            "insert into QDK values ('2013', '0102', '010201009', '另一版本')",
            "insert into QDK values ('2008', '01%', '999', '通配')",
        };
        // Statements run in list order, so the tables exist before the inserts.
        for (const char *sql : statements)
            db.execute(QString::fromUtf8(sql));
    }

    QTreeWidgetItem *find(const QString &key) const
    {
        // find is const, but the iterator needs a non-const tree; the tree is only read.
        QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree));
        for (; *it; ++it)
            if (jss::qdNodeKey(*it) == key)
                return *it;
        // Tests rely on null to prove that no node with this key was added.
        return nullptr;
    }

    // Members are destroyed in reverse order, so the database closes before the folder and its
    // file are removed.
    QTemporaryDir dir;
    jss::jet::Database db;
    QTreeWidget tree;
};

} // namespace

TEST_F(QDLibraryTreeTest, EditionsSpecialitiesChaptersAndSectionsWithTheirCaptions)
{
    jss::LoadQDLibraryTree(tree, db);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem *r08 = tree.topLevelItem(0);
    QTreeWidgetItem *r13 = tree.topLevelItem(1);
    // The caption keeps the last two digits of the edition ("2008" becomes "08清单"), while the key
    // keeps all four.
    EXPECT_EQ(r08->text(0), QStringLiteral("08清单"));
    EXPECT_EQ(jss::qdNodeKey(r08), QStringLiteral("2008清单"));
    EXPECT_EQ(r13->text(0), QStringLiteral("13清单"));
    EXPECT_EQ(r13->childCount(), 0) << "an edition without specialities is a root without children";
    ASSERT_EQ(r08->childCount(), 2);
    EXPECT_EQ(r08->child(0)->text(0), QStringLiteral("01   建筑工程")) << "three blanks for specialities";
    // Chapters and sections join code and name with two blanks, one fewer than specialities.
    EXPECT_EQ(r08->child(0)->child(0)->text(0), QStringLiteral("0101  土石方工程"));
    // child(1) is 010102 although it was inserted first, so sections are sorted by code.
    EXPECT_EQ(r08->child(0)->child(0)->child(1)->text(0), QStringLiteral("010102  石方工程"));
    // QDLBOfNode gives the edition at any depth, here from a section three levels below its root.
    EXPECT_EQ(jss::QDLBOfNode(r08->child(0)->child(0)->child(1)), QStringLiteral("2008"));
    EXPECT_EQ(jss::QDLBOfNode(r13), QStringLiteral("2013"));

    jss::SelectFirstLeaf(tree);
    // After sorting, 010101 is the first leaf under the first root.
    EXPECT_EQ(jss::qdNodeKey(tree.currentItem()), QStringLiteral("010101"));
}

TEST_F(QDLibraryTreeTest, LazyLoadersAddOnceAndOnlyFromTheNodesEdition)
{
    jss::LoadQDLibraryTree(tree, db);
    QTreeWidgetItem *r08 = tree.topLevelItem(0);
    // The loop calls the loader twice to show that a second call adds no duplicates.
    for (int pass = 0; pass < 2; ++pass)
        jss::LoadSectorNodes(tree, r08, db);
    QTreeWidgetItem *install = find(QStringLiteral("02"));
    ASSERT_NE(install, nullptr);
    ASSERT_EQ(install->childCount(), 1) << "the 2013 section with the same code stays out";
    EXPECT_EQ(install->child(0)->text(0), QStringLiteral("0201  电气设备"));

    QTreeWidgetItem *building = find(QStringLiteral("01"));
    // LoadQDNodes fills the chapters of speciality 01 that have no sections; 0102 gets its two
    // 2008 items, and neither the 2013 item nor the '01%' row appears.
    for (int pass = 0; pass < 2; ++pass)
        jss::LoadQDNodes(tree, building, db);
    QTreeWidgetItem *piles = find(QStringLiteral("0102"));
    ASSERT_EQ(piles->childCount(), 2);
    EXPECT_EQ(piles->child(0)->text(0), QStringLiteral("010201001  预制钢筋混凝土桩"));
    EXPECT_EQ(find(QStringLiteral("0101"))->childCount(), 2) << "a chapter with sections is left alone";
    // Under LIKE, the code '01%' would match 0102.
    EXPECT_EQ(find(QStringLiteral("999")), nullptr) << "a code is matched exactly, never as a pattern";
}

TEST_F(QDLibraryTreeTest, KeysWithQuotesStayInsideTheirText)
{
    // The doubled quote stores the code O'B, which then has to be looked up again with the quote
    // inside it.
    db.execute(QStringLiteral("insert into ZYLB values ('2008', 'O''B', '引号')"));
    db.execute(QStringLiteral("insert into QDK values ('2008', 'O''B', '1', '引号清单')"));
    jss::LoadQDLibraryTree(tree, db);
    QTreeWidgetItem *quoted = find(QStringLiteral("O'B"));
    ASSERT_NE(quoted, nullptr);
    // The root is passed, so its childless speciality O'B gets the bill item filed under its code.
    jss::LoadQDNodes(tree, quoted->parent(), db);
    ASSERT_EQ(quoted->childCount(), 1);
    EXPECT_EQ(quoted->child(0)->text(0), QStringLiteral("1  引号清单"));
}

TEST_F(QDLibraryTreeTest, DatabaseErrorsReachTheCallerAndLeaveTheTree)
{
    jss::LoadQDLibraryTree(tree, db);
    // Dropping a table makes the next load fail part way through the query.
    db.execute(QStringLiteral("drop table Chapter"));
    EXPECT_THROW(jss::LoadQDLibraryTree(tree, db), jss::Error);
    // The nodes from the first load are still there, so the tree is kept when reading fails.
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
}

TEST_F(QDLibraryTreeTest, EveryNodeShowsTheTreesPictureAndTheSelectedOneWhenSelected)
{
    QPixmap normal(16, 16);
    normal.fill(Qt::red);
    QPixmap selected(16, 16);
    selected.fill(Qt::blue);
    QIcon icon;
    // Two differently coloured pixmaps let the test tell the normal state from the selected state
    // by one pixel.
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(selected, QIcon::Selected);
    jss::LoadQDLibraryTree(tree, db, icon);
    jss::LoadSectorNodes(tree, tree.topLevelItem(0), db, icon);
    QTreeWidgetItemIterator it(&tree);
    int nodes = 0;
    for (; *it; ++it, ++nodes) {
        const QIcon shown = (*it)->icon(0);
        ASSERT_FALSE(shown.isNull());
        // The centre pixel of each state's pixmap must keep its colour.
        EXPECT_EQ(shown.pixmap(16, QIcon::Normal).toImage().pixel(8, 8), QColor(Qt::red).rgb());
        EXPECT_EQ(shown.pixmap(16, QIcon::Selected).toImage().pixel(8, 8), QColor(Qt::blue).rgb());
    }
    EXPECT_EQ(nodes, 2 + 2 + 2 + 2 + 1) << "roots, specialities, chapters, sections, the lazy section";
    EXPECT_FALSE(tree.topLevelItem(1)->icon(0).isNull()) << "an empty edition has its picture too";
}

TEST_F(QDLibraryTreeTest, ExpandingByKeyLoadsOnDemandAndOnlyOnce)
{
    // The windows' expanding handler: an edition brings the sections of its specialities
    // without chapters, a speciality the bill items of its chapters without sections.
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &tree, [this](QTreeWidgetItem *item) {
        // Deeper nodes get nothing when they are expanded.
        if (!item->parent())
            jss::LoadSectorNodes(tree, item, db);
        else if (!item->parent()->parent())
            jss::LoadQDNodes(tree, item, db);
    });
    jss::LoadQDLibraryTree(tree, db);
    tree.resize(400, 300);
    tree.show();
    // Key clicks reach the tree only once its window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem *r08 = tree.topLevelItem(0);
    QTreeWidgetItem *install = find(QStringLiteral("02"));
    QTreeWidgetItem *piles = find(QStringLiteral("0102"));
    EXPECT_EQ(install->childCount(), 0) << "nothing is read before the edition opens";
    EXPECT_EQ(piles->childCount(), 0);

    tree.setFocus();
    tree.setCurrentItem(r08);
    // Expanding, collapsing and expanding again must keep the count at 1, so a re-expand reads
    // nothing new.
    for (int pass = 0; pass < 2; ++pass) {
        QTest::keyClick(&tree, Qt::Key_Right);
        ASSERT_TRUE(r08->isExpanded());
        EXPECT_EQ(install->childCount(), 1) << pass;
        QTest::keyClick(&tree, Qt::Key_Left);
        ASSERT_FALSE(r08->isExpanded());
    }
    // Reopening 2008 shows speciality 01, so it can become current and be expanded.
    QTest::keyClick(&tree, Qt::Key_Right);
    tree.setCurrentItem(find(QStringLiteral("01")));
    for (int pass = 0; pass < 2; ++pass) {
        QTest::keyClick(&tree, Qt::Key_Right);
        EXPECT_EQ(piles->childCount(), 2) << pass;
        QTest::keyClick(&tree, Qt::Key_Left);
    }
    // Loading bill items leaves chapter 0101, which has sections, with just those two.
    EXPECT_EQ(find(QStringLiteral("0101"))->childCount(), 2);
}
