#pragma once

class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class TDXGCItem;
namespace xml {
class XmlNode;
}

// Fills the tree with the project's three levels (the project, its unit projects, their
// divisions), each node carrying its model item, and selects the first leaf, which runs
// the tree's selection handler.
void ShowGCStru(QTreeWidget &tree, TDXGCItem *item);

// The model item a node of the structure tree carries; null for none.
xml::XmlNode *GCStruItem(const QTreeWidgetItem *node);

// 0 for the project, 1 for a unit project, 2 for a division.
int GCStruLevel(const QTreeWidgetItem *node);

} // namespace jss
