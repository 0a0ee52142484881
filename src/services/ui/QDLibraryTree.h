#pragma once

// The bill library in a tree widget; the database work is in QDLibrary.h. Each item keeps its
// key text in column 0 under Qt::UserRole.

#include "platform/ui/SelectFirstLeaf.h"

#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

namespace jet {
class Database;
}

// The key text of a node; empty for none.
QString qdNodeKey(const QTreeWidgetItem *item);

// Edition of any node: "20" and the first two characters of its root's caption.
QString QDLBOfNode(const QTreeWidgetItem *item);

// Loaders take the window's picture for every node they add (image 0, and image 1 in the
// Selected mode); a null icon leaves the nodes without a picture.

// Rebuilds the tree: the two editions with specialities, chapters and sections. The
// database is read first, so a failure leaves the tree as it was.
void LoadQDLibraryTree(QTreeWidget &tree, jet::Database &library, const QIcon &icon = QIcon());

// For an edition node: a speciality without chapters receives the sections filed under its
// own code, of its own edition.
void LoadSectorNodes(
    QTreeWidget &tree, QTreeWidgetItem *node, jet::Database &library, const QIcon &icon = QIcon());

// For a speciality node: a chapter without sections receives the bill items filed under
// its code.
void LoadQDNodes(
    QTreeWidget &tree, QTreeWidgetItem *node, jet::Database &library, const QIcon &icon = QIcon());

// Selects the first leaf: from the first node, follow the first child down.
using ui::SelectFirstLeaf;

} // namespace jss
