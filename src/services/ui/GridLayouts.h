#pragma once

// Column layouts applied to and taken from the string grids and tree lists.

#include "platform/ui/TreeListModel.h"
#include "services/grid/TGridColProp.h"
#include "services/grid/TGridProp.h"

#include <QString>

#include <vector>

namespace jss {

namespace ui {
class StringGrid;
class TreeList;
} // namespace ui

// The stored alignment code (0 left, 1 right, 2 centre) as a Qt alignment, and back.
Qt::Alignment gridAlignment(int alignment);
int gridAlignmentCode(Qt::Alignment alignment);

// The properties carried by column `col` of a string grid (its header cell), or nullptr.
TGridColProp *gridColProp(const ui::StringGrid &grid, int col);

// Shows all columns, sets header texts and widths from the properties, hides the columns
// not shown; in one update of the grid.
void ApplyGridColProps(ui::StringGrid &grid);

// Builds the grid's columns from its layout (or the built-in one).
void LoadAdvGrid(const TGridProp &store, ui::StringGrid &grid);

// Rewrites the grid's entry (hidden columns too, in their place) and saves the whole file.
Status SaveAdvGrid(TGridProp &store, const ui::StringGrid &grid);

// End-of-resize handler: each shown column's width goes into its properties.
void StoreGridColWidths(ui::StringGrid &grid);

// The column whose ColID equals `id` without regard to case, hidden columns counted; the
// last such column; -1 when none.
int ColumnIndexByID(const QString &id, const ui::StringGrid &grid);

// The properties carried by tree-list column `col`, or nullptr.
TGridColProp *treeColProp(const ui::TreeList &list, int col);

void ClearTreeListColumns(ui::TreeList &list);

// The tree-list column kind of a stored editor type (0 text, 1 check box, 2 button, 3 pick
// list, 4 memo; any other value text).
ui::TreeListColumn::Kind TreeListColumnKind(quint8 editorType);

// Caption, width, centred header, alignment and visibility from each column's properties.
void ApplyTreeListColProps(ui::TreeList &list);

void LoadTreeList(const TGridProp &store, ui::TreeList &list);

void StoreTreeListColWidths(ui::TreeList &list);

// Rewrites the list's entry (a column without properties from its caption, width,
// visibility and alignment) and saves the whole file.
Status SaveTreeList(TGridProp &store, const ui::TreeList &list);

// Every selected node, each before its descendants, in the tree's order.
void GetSelectedNodes(const ui::TreeList &list, std::vector<ui::TreeNodeId> &nodes);

} // namespace jss
