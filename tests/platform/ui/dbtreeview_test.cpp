/*
 * Builds a Chapter table in a fresh database file, opens a query on it and hands the query to a
 * DBTreeView keyed on ID, hung on ParentID, labelled by Name and rooted at "0". The tests then
 * check how rows become nodes and how choosing a node moves the query. SetUp's order matters: the
 * rows go in before the query opens, and the view gets its dataset and fields before refresh
 * builds the tree.
 */
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DBTreeView.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using jss::ui::DBTreeView;

namespace {

class DBTreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("定额库.dek"));
        // An empty file is written first and then opened as the database.
        ASSERT_TRUE(jss::test::writeAll(path, {}));
        db.setDatabaseName(path);
        db.open();
        db.execute(QStringLiteral("create table Chapter (ID text, ParentID text, Name text)"));
        // Children before their parents, a self-parent and an orphan.
        const char *rows[][3] = { { "0101", "01", "土方" }, { "01", "0", "土石方工程" },
            { "02", "0", "桩基工程" }, { "0102", "01", "石方" }, { "010101", "0101", "人工土方" },
            { "99", "99", "自指" }, { "77", "missing", "孤立" } };
        for (const auto &r : rows)
            db.execute(QStringLiteral("insert into Chapter values ('%1', '%2', '%3')")
                           .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])));
        query = std::make_unique<jss::jet::Query>(db);
        query->setSql(QStringLiteral("select * from Chapter"));
        query->open();
        tree.setDataSet(query.get());
        tree.setKeyField(QStringLiteral("ID"));
        tree.setParentField(QStringLiteral("ParentID"));
        tree.setListField(QStringLiteral("Name"));
        tree.setRootValue(QStringLiteral("0"));
        tree.refresh();
    }

    // Members are destroyed in reverse order, so the tree goes before the query it reads, the
    // query before the database, and the temporary folder last.
    QTemporaryDir dir;
    jss::jet::Database db;
    std::unique_ptr<jss::jet::Query> query;
    DBTreeView tree;
};

} // namespace

TEST_F(DBTreeViewTest, RowsHangUnderTheirParentsInDatasetOrder)
{
    ASSERT_EQ(tree.topLevelItemCount(), 4); // 01, 02, 99 (names itself), 77 (no such parent)
    QTreeWidgetItem *earth = tree.topLevelItem(0);
    EXPECT_EQ(earth->text(0), QStringLiteral("土石方工程"));
    ASSERT_EQ(earth->childCount(), 2);
    // 0101 was inserted before its parent 01 and still hangs under it, so the build does not
    // depend on parents coming first.
    EXPECT_EQ(DBTreeView::keyOf(earth->child(0)), QStringLiteral("0101"));
    EXPECT_EQ(DBTreeView::keyOf(earth->child(0)->child(0)), QStringLiteral("010101"));
    // Top-level nodes keep dataset order: 01, 02, 99, 77, so 99 is at index 2.
    EXPECT_EQ(DBTreeView::keyOf(tree.topLevelItem(2)), QStringLiteral("99"));
}

TEST_F(DBTreeViewTest, SelectingANodeMakesItsRowCurrent)
{
    QSignalSpy spy(&tree, &DBTreeView::rowSelected);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem *piles = tree.topLevelItem(1);
    // The click lands at the centre of the item's visual rectangle, which is why the window must
    // be exposed first.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(piles).center());
    EXPECT_EQ(query->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("桩基工程"));
    ASSERT_GE(spy.count(), 1);
    // The signal's first argument is the dataset row the node stands for, as rowOf reports it.
    EXPECT_EQ(spy.last()[0].toInt(), DBTreeView::rowOf(piles));

    // The expected key 010101 is reached by taking the first child from 01 down to a node with no
    // children.
    jss::ui::SelectFirstDBLeaf(tree);
    EXPECT_EQ(tree.currentKey(), QStringLiteral("010101"));
    EXPECT_EQ(query->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("人工土方"));

    // A refresh keeps the current key.
    db.execute(QStringLiteral("insert into Chapter values ('03', '0', '砌筑工程')"));
    // The query is reopened so it sees the new row before refresh rebuilds the tree.
    query->close();
    query->open();
    tree.refresh();
    EXPECT_EQ(tree.currentKey(), QStringLiteral("010101"));
    EXPECT_EQ(tree.topLevelItemCount(), 5);
    EXPECT_FALSE(tree.selectKey(QStringLiteral("nothing")));
}
