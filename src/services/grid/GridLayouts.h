#pragma once

// Column layouts applied to and taken from the grid widgets. The widgets live in the GUI
// library, which this window-free library never links: these templates take the widget
// as a parameter and are instantiated by the windows that include both.

#include "services/grid/TGridColProp.h"
#include "services/grid/TGridProp.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <vector>

namespace jss {

inline Qt::Alignment gridAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

inline int gridAlignmentCode(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    return 0;
}

// The properties carried by column `col` of a string grid (its header cell), or nullptr.
template <class Grid>
TGridColProp *gridColProp(const Grid &grid, int col)
{
    return grid.template cellObjectAs<TGridColProp>(col, 0);
}

// Shows all columns, sets header texts and widths from the properties, hides the columns
// not shown; in one update of the grid.
template <class Grid>
void ApplyGridColProps(Grid &grid)
{
    grid.beginUpdate();
    grid.unhideAllColumns();
    for (int c = 0; c < grid.columnCount(); ++c) {
        TGridColProp *p = gridColProp(grid, c);
        if (!p)
            continue;
        grid.setCellText(c, 0, p->Caption);
        grid.setColWidth(c, p->ColWidth);
        grid.setColumnId(c, p->ColID);
        grid.setColumnAlignment(c, gridAlignment(p->Alignment));
        grid.setColumnEditable(c, p->CanEdit);
    }
    for (int c = 0; c < grid.columnCount(); ++c)
        if (TGridColProp *p = gridColProp(grid, c); p && !p->Showed)
            grid.hideGridColumn(c);
    grid.endUpdate();
}

// Builds the grid's columns from its layout (or the built-in one).
template <class Grid>
void LoadAdvGrid(const TGridProp &store, Grid &grid)
{
    const auto columns = store.columns(grid.objectName());
    grid.beginUpdate();
    grid.unhideAllColumns();
    grid.setColumnCount(int(columns.size()));
    if (grid.rowCount() < 1)
        grid.setRowCount(1);
    for (int c = 0; c < int(columns.size()); ++c)
        grid.setCellObject(c, 0, columns[size_t(c)]);
    grid.endUpdate();
    ApplyGridColProps(grid);
}

// Rewrites the grid's entry (hidden columns too, in their place) and saves the whole file.
template <class Grid>
[[nodiscard]] bool SaveAdvGrid(TGridProp &store, const Grid &grid, QString *error = nullptr)
{
    const auto temporary = std::make_unique<TGridColProp[]>(size_t(grid.columnCount()));
    std::vector<const TGridColProp *> columns;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (const TGridColProp *p = gridColProp(grid, c)) {
            columns.push_back(p);
            continue;
        }
        TGridColProp &t = temporary[size_t(c)];
        t.Caption = grid.cellText(c, 0);
        t.ColWidth = grid.colWidth(c);
        t.Showed = !grid.isGridColumnHidden(c);
        columns.push_back(&t);
    }
    store.setColumns(grid.objectName(), columns);
    return store.save(error);
}

// End-of-resize handler: each shown column's width goes into its properties.
template <class Grid>
void StoreGridColWidths(Grid &grid)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        if (TGridColProp *p = gridColProp(grid, c); p && !grid.isGridColumnHidden(c))
            p->ColWidth = grid.colWidth(c);
}

// The column whose ColID equals `id` without regard to case, hidden columns counted; the
// last such column; -1 when none.
template <class Grid>
int ColumnIndexByID(const QString &id, const Grid &grid)
{
    int found = -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (const TGridColProp *p = gridColProp(grid, c); p && p->ColID.compare(id, Qt::CaseInsensitive) == 0)
            found = c;
    return found;
}

// The properties carried by tree-list column `col`, or nullptr.
template <class TreeList>
TGridColProp *treeColProp(const TreeList &list, int col)
{
    return dynamic_cast<TGridColProp *>(list.column(col).object.get());
}

template <class TreeList>
void ClearTreeListColumns(TreeList &list)
{
    list.clearColumns();
}

// Caption, width, centred header, alignment and visibility from each column's properties.
template <class TreeList>
void ApplyTreeListColProps(TreeList &list)
{
    list.beginUpdate();
    for (int c = 0; c < list.columnCount(); ++c) {
        const TGridColProp *p = treeColProp(list, c);
        if (!p)
            continue;
        auto &column = list.columnForWrite(c);
        column.caption = p->Caption;
        column.width = p->ColWidth;
        column.headerAlignment = Qt::AlignHCenter;
        column.alignment = gridAlignment(p->Alignment);
        column.visible = p->Showed;
    }
    list.endUpdate();
}

template <class TreeList>
void LoadTreeList(const TGridProp &store, TreeList &list)
{
    using Kind = typename std::remove_reference_t<decltype(list.column(0))>::Kind;
    const auto columns = store.columns(list.objectName());
    list.beginUpdate();
    ClearTreeListColumns(list);
    for (const auto &p : columns) {
        Kind kind = Kind::Text;
        switch (p->EditorType) {
        case TGridColProp::CheckBox:
            kind = Kind::CheckBox;
            break;
        case TGridColProp::Button:
            kind = Kind::Button;
            break;
        case TGridColProp::PickList:
            kind = Kind::PickList;
            break;
        case TGridColProp::Memo:
            kind = Kind::Memo;
            break;
        default:
            break;
        }
        const int c = list.addColumn(kind);
        list.columnForWrite(c).object = p;
    }
    list.endUpdate();
    ApplyTreeListColProps(list);
}

template <class TreeList>
void StoreTreeListColWidths(TreeList &list)
{
    for (int c = 0; c < list.columnCount(); ++c)
        if (TGridColProp *p = treeColProp(list, c))
            p->ColWidth = list.columnWidth(c);
}

template <class TreeList>
[[nodiscard]] bool SaveTreeList(TGridProp &store, const TreeList &list, QString *error = nullptr)
{
    const auto temporary = std::make_unique<TGridColProp[]>(size_t(list.columnCount()));
    std::vector<const TGridColProp *> columns;
    for (int c = 0; c < list.columnCount(); ++c) {
        if (const TGridColProp *p = treeColProp(list, c)) {
            columns.push_back(p);
            continue;
        }
        TGridColProp &t = temporary[size_t(c)];
        const auto &column = list.column(c);
        t.Caption = column.caption;
        t.ColWidth = list.columnWidth(c);
        t.Showed = column.visible;
        t.Alignment = gridAlignmentCode(column.alignment);
        columns.push_back(&t);
    }
    store.setColumns(list.objectName(), columns);
    return store.save(error);
}

// Every selected node, each before its descendants, in the tree's order.
template <class TreeList, class NodeList>
void GetSelectedNodes(const TreeList &list, NodeList &nodes)
{
    nodes.clear();
    for (const auto id : list.selectedNodes())
        nodes.push_back(id);
}

} // namespace jss
