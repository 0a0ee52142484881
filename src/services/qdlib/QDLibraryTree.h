#pragma once

// The bill library in a tree view. Templates over the view (a QTreeWidget in the windows),
// because this window-free library never links the widgets; the database work is in
// QDLibrary.h. Each item keeps its key text in column 0 under Qt::UserRole.

#include "services/qdlib/QDLibrary.h"

#include <QVariant>

#include <type_traits>
#include <utility>
#include <vector>

namespace jss {

template <class Tree>
using TreeItemOf = std::remove_pointer_t<decltype(std::declval<Tree &>().topLevelItem(0))>;

template <class Item>
QString qdNodeKey(const Item *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

template <class Item>
Item *addQDNode(Item *parent, const QDLibraryRow &row)
{
    auto *item = new Item(parent);
    item->setText(0, row.caption);
    item->setData(0, Qt::UserRole, row.key);
    return item;
}

// Edition of any node: "20" and the first two characters of its root's caption.
template <class Item>
QString QDLBOfNode(const Item *item)
{
    if (!item)
        return {};
    while (item->parent())
        item = item->parent();
    return QDLBOfRootCaption(item->text(0));
}

// Rebuilds the tree: the two editions with specialities, chapters and sections. The
// database is read first, so a failure leaves the tree as it was.
template <class Tree>
void LoadQDLibraryTree(Tree &tree, jet::Database &library)
{
    using Item = TreeItemOf<Tree>;
    const auto roots = readQDLibraryTree(library);
    tree.setUpdatesEnabled(false);
    tree.clear();
    const auto add = [](auto &&self, Item *parent, const QDLibraryBranch &branch) -> void {
        Item *item = addQDNode(parent, branch.row);
        for (const QDLibraryBranch &child : branch.children)
            self(self, item, child);
    };
    for (const QDLibraryBranch &root : roots) {
        auto *item = new Item(&tree);
        item->setText(0, root.row.caption);
        item->setData(0, Qt::UserRole, root.row.key);
        for (const QDLibraryBranch &child : root.children)
            add(add, item, child);
    }
    tree.setUpdatesEnabled(true);
}

namespace detail {

// Adds rows under every child of `node` that has no children yet, so a second expansion
// adds nothing. All rows are read before the first is added.
template <class Tree, class Reader>
void loadUnderChildlessChildren(Tree &tree, TreeItemOf<Tree> *node, Reader read)
{
    using Item = TreeItemOf<Tree>;
    if (!node)
        return;
    std::vector<std::pair<Item *, std::vector<QDLibraryRow>>> found;
    for (int i = 0; i < node->childCount(); ++i) {
        Item *child = node->child(i);
        if (child->childCount() == 0)
            found.emplace_back(child, read(child));
    }
    tree.setUpdatesEnabled(false);
    for (const auto &[child, rows] : found)
        for (const QDLibraryRow &row : rows)
            addQDNode(child, row);
    tree.setUpdatesEnabled(true);
}

} // namespace detail

// For an edition node: a speciality without chapters receives the sections filed under its
// own code, of its own edition.
template <class Tree>
void LoadSectorNodes(Tree &tree, TreeItemOf<Tree> *node, jet::Database &library)
{
    detail::loadUnderChildlessChildren(tree, node, [&library](const auto *child) {
        return readSectorRows(library, QDLBOfNode(child), qdNodeKey(child));
    });
}

// For a speciality node: a chapter without sections receives the bill items filed under
// its code.
template <class Tree>
void LoadQDNodes(Tree &tree, TreeItemOf<Tree> *node, jet::Database &library)
{
    detail::loadUnderChildlessChildren(tree, node, [&library](const auto *child) {
        return readQDRows(library, QDLBOfNode(child), qdNodeKey(child));
    });
}

// Selects the first leaf: from the first node, follow the first child down.
template <class Tree>
void SelectFirstLeaf(Tree &tree)
{
    auto *item = tree.topLevelItem(0);
    if (!item)
        return;
    while (item->childCount() > 0)
        item = item->child(0);
    tree.setCurrentItem(item);
}

} // namespace jss
