/*
 * A check-box tree of a project's structure. Ticks spread through the itemChanged signal:
 * nodeChanged sets children and, on a tick, ancestors. Each setCheckState there emits itemChanged
 * again, so the m_propagating flag stops re-entry. fill blocks signals so building and unchecking
 * the tree spreads nothing.
 */
#include "workspace/dialogs/StructureCheckTree.h"

#include "services/config/TSysConfig.h"
#include "services/ui/SelectedNodeColor.h"
#include "workspace/structure/ShowGCStru.h"

#include <QDialog>
#include <QTreeWidgetItemIterator>

namespace jss {

namespace {

Qt::CheckState stateOf(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

void dressStructureDialog(QDialog &dialog, const QString &name, const QString &caption)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    dialog.setFont(song);
}

// Recursion goes as deep as the tree. A null node does nothing.
void CheckTreeChildren(QTreeWidgetItem *node, bool checked)
{
    if (!node)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        child->setCheckState(0, stateOf(checked));
        CheckTreeChildren(child, checked);
    }
}

void CheckTreeParents(QTreeWidgetItem *node, bool checked)
{
    // Starts at the parent, so the node itself keeps its state. A null node has no ancestors to
    // change.
    for (QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent())
        up->setCheckState(0, stateOf(checked));
}

StructureCheckTree::StructureCheckTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvStru"));
    setHeaderHidden(true);
    setColumnCount(1);
    // The selected-node colour is applied only when a system configuration exists.
    if (SysConfig)
        ApplySelectedNodeColor(*this, *SysConfig);
    connect(this, &QTreeWidget::itemChanged, this, &StructureCheckTree::nodeChanged);
}

void StructureCheckTree::fill(TDXGCItem *project)
{
    // Without the blocker, every setCheckState below would run nodeChanged and spread ticks while
    // the tree is still being built.
    const QSignalBlocker quiet(this);
    ShowGCStru(*this, project);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}

void StructureCheckTree::nodeChanged(QTreeWidgetItem *node, int column)
{
    // Changes made by this method arrive here again through itemChanged and are ignored. Other
    // columns never carry a check box.
    if (m_propagating || column != 0)
        return;
    m_propagating = true;
    const bool checked = node->checkState(0) == Qt::Checked;
    CheckTreeChildren(node, checked);
    // Unticking stops at the node's own subtree, and its ancestors stay ticked.
    if (checked)
        CheckTreeParents(node, true);
    m_propagating = false;
}

} // namespace jss
