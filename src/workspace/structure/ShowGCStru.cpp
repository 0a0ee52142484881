/*
 * Builds the project structure tree from the model and maps its nodes back to model items. Each
 * node keeps a raw pointer to its model item in column 0 under Qt::UserRole; GCStruItem reads it
 * back, and GCStruLevel counts a node's ancestors. ShowGCStru clears the tree with signals blocked
 * and builds the whole hierarchy detached. It then adds the hierarchy in one call, expands it and
 * selects the node reached by always taking the first child.
 */
#include "workspace/structure/ShowGCStru.h"

#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"

#include <QTreeWidget>

namespace jss {

namespace {

// The node only carries the pointer and takes no ownership, so it points at a live item only while
// the model keeps that item.
QTreeWidgetItem *newNode(const QString &text, xml::XmlNode *item)
{
    auto *node = new QTreeWidgetItem(QStringList { text });
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(item)));
    return node;
}

} // namespace

xml::XmlNode *GCStruItem(const QTreeWidgetItem *node)
{
    return node ? static_cast<xml::XmlNode *>(node->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// Counts ancestors: a top-level node gives 0, its child 1, and a grandchild 2; null also gives 0.
int GCStruLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

void ShowGCStru(QTreeWidget &tree, TDXGCItem *item)
{
    tree.setUpdatesEnabled(false);
    {
        // With signals blocked, clearing fires no selection-change handler for each node it
        // removes.
        const QSignalBlocker quiet(tree);
        tree.clear();
    }
    if (!item) {
        tree.setUpdatesEnabled(true);
        return;
    }
    // Built detached and added in one go: the view lays out once, however large the project.
    QTreeWidgetItem *root = newNode(item->GCInfo().GCMC(), item);
    TDWGCList *units = item->DWGCList();
    for (int u = 0; u < units->childCount(); ++u) {
        TDWGCItem *unit = units->GetItem(u);
        // A unit that GetItem returns as null is skipped, so the tree can hold fewer units than
        // the list.
        if (!unit)
            continue;
        QTreeWidgetItem *unitNode = newNode(unit->MC(), unit);
        TFBList *divisions = unit->GetFBList();
        QList<QTreeWidgetItem *> children;
        children.reserve(divisions->childCount());
        for (int f = 0; f < divisions->childCount(); ++f)
            if (TFBItem *division = divisions->GetItem(f))
                children.append(newNode(division->MC(), division));
        unitNode->addChildren(children);
        root->addChild(unitNode);
    }
    {
        const QSignalBlocker quiet(tree);
        tree.addTopLevelItem(root);
        tree.expandAll();
    }
    tree.setUpdatesEnabled(true);
    // Only first children are followed: if the first unit has no divisions, the walk stops at that
    // unit even when later units have divisions; with no units it stays at the root.
    QTreeWidgetItem *leaf = root;
    while (leaf->childCount() > 0)
        leaf = leaf->child(0);
    // The selection handler runs for this node even when it was already current.
    tree.setCurrentItem(nullptr);
    tree.setCurrentItem(leaf);
}

} // namespace jss
