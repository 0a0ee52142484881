#pragma once

#include <QTreeWidget>

class QDialog;

namespace jss {

class TDXGCItem;

// The look both structure dialogs share: name, caption, 宋体 12 pixels, a fixed border with the
// system menu only.
void dressStructureDialog(QDialog &dialog, const QString &name, const QString &caption);

// Gives every descendant of the node the check state `checked`, depth first.
void CheckTreeChildren(QTreeWidgetItem *node, bool checked);
// Gives every ancestor of the node, up to the root, the check state `checked`.
void CheckTreeParents(QTreeWidgetItem *node, bool checked);

// A project's structure (project, unit projects, divisions) with a check box on every node,
// all unchecked when filled. Ticking a node ticks everything below it and everything above
// it; unticking a node unticks everything below it and leaves what is above as it is.
class StructureCheckTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit StructureCheckTree(QWidget *parent = nullptr);

    // Refills the tree from the project (empty for none), every node unchecked.
    void fill(TDXGCItem *project);

private:
    void nodeChanged(QTreeWidgetItem *node, int column);

    bool m_propagating = false;
};

} // namespace jss
