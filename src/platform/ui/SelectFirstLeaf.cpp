/*
 * Selects a tree's first leaf by following first children down from the first top-level item.
 */
#include "platform/ui/SelectFirstLeaf.h"

#include <QTreeWidget>

namespace jss::ui {

void SelectFirstLeaf(QTreeWidget &tree)
{
    QTreeWidgetItem *item = tree.topLevelItem(0);
    if (!item)
        return;
    while (item->childCount() > 0)
        item = item->child(0);
    tree.setCurrentItem(item);
}

} // namespace jss::ui
