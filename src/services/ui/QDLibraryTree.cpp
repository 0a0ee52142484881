/*
 * Fills a QTreeWidget from the rows QDLibrary reads. LoadQDLibraryTree rebuilds the whole tree
 * from one read. LoadSectorNodes and LoadQDNodes add one deeper level beneath the children of an
 * expanded node. Every item is made by setQDNode, so its caption is column 0's text and its key
 * sits in column 0 under Qt::UserRole, where qdNodeKey reads it back. The lazy loaders pass each
 * childless child's edition, taken from its top-level caption, and its key to the database read,
 * then add the rows in one batch with repainting off.
 */
#include "services/ui/QDLibraryTree.h"

#include "services/qdlib/QDLibrary.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace jss {

namespace {

// The icon is set only when it is not null, so a null icon leaves the item without a picture
// rather than an empty one.
void setQDNode(QTreeWidgetItem *item, const QDLibraryRow &row, const QIcon &icon)
{
    item->setText(0, row.caption);
    item->setData(0, Qt::UserRole, row.key);
    if (!icon.isNull())
        item->setIcon(0, icon);
}

QTreeWidgetItem *addQDNode(QTreeWidgetItem *parent, const QDLibraryRow &row, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem(parent);
    setQDNode(item, row, icon);
    return item;
}

// Recurses through the branch's children, so the whole depth read from the database is built in
// one call, with the same icon on every level.
void addBranch(QTreeWidgetItem *parent, const QDLibraryBranch &branch, const QIcon &icon)
{
    QTreeWidgetItem *item = addQDNode(parent, branch.row, icon);
    for (const QDLibraryBranch &child : branch.children)
        addBranch(item, child, icon);
}

using RowReader = std::function<std::vector<QDLibraryRow>(const QTreeWidgetItem *child)>;

// Adds rows under every child of `node` that has no children yet, so a second expansion
// adds nothing. All rows are read before the first is added.
void loadUnderChildlessChildren(
    QTreeWidget &tree, QTreeWidgetItem *node, const RowReader &read, const QIcon &icon)
{
    if (!node)
        return;
    std::vector<std::pair<QTreeWidgetItem *, std::vector<QDLibraryRow>>> found;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (child->childCount() == 0)
            found.emplace_back(child, read(child));
    }
    // Repainting is off while the items are added, so the tree is redrawn once rather than once
    // per row.
    tree.setUpdatesEnabled(false);
    for (const auto &[child, rows] : found)
        for (const QDLibraryRow &row : rows)
            addQDNode(child, row, icon);
    tree.setUpdatesEnabled(true);
}

} // namespace

QString qdNodeKey(const QTreeWidgetItem *item)
{
    // A null item, or one with no key stored under Qt::UserRole, gives an empty string.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString QDLBOfNode(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    // Walks up to the top-level item, whose caption names the edition; a top-level item is its own
    // root.
    while (item->parent())
        item = item->parent();
    return QDLBOfRootCaption(item->text(0));
}

void LoadQDLibraryTree(QTreeWidget &tree, jet::Database &library, const QIcon &icon)
{
    const auto roots = readQDLibraryTree(library);
    tree.setUpdatesEnabled(false);
    tree.clear();
    for (const QDLibraryBranch &root : roots) {
        // Top-level items take the tree itself as parent; every deeper level goes through
        // addBranch.
        auto *item = new QTreeWidgetItem(&tree);
        setQDNode(item, root.row, icon);
        for (const QDLibraryBranch &child : root.children)
            addBranch(item, child, icon);
    }
    tree.setUpdatesEnabled(true);
}

void LoadSectorNodes(QTreeWidget &tree, QTreeWidgetItem *node, jet::Database &library, const QIcon &icon)
{
    loadUnderChildlessChildren(
        tree, node,
        [&library](const QTreeWidgetItem *child) {
            // Each child is read with its own edition and key. The lambda holds the library by
            // reference, which is sound only because loadUnderChildlessChildren calls it before
            // returning.
            return readSectorRows(library, QDLBOfNode(child), qdNodeKey(child));
        },
        icon);
}

void LoadQDNodes(QTreeWidget &tree, QTreeWidgetItem *node, jet::Database &library, const QIcon &icon)
{
    loadUnderChildlessChildren(
        tree, node,
        [&library](const QTreeWidgetItem *child) {
            return readQDRows(library, QDLBOfNode(child), qdNodeKey(child));
        },
        icon);
}

} // namespace jss
