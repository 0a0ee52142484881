/*
 * Column layouts from a TGridProp store are attached to each control: to a string grid as the
 * object of the column's header cell (row 0), and to a tree-list column as the column's object.
 * The Apply functions copy caption, width, alignment, editability and visibility from those
 * properties into the control. The Store functions copy the widths the user dragged back into the
 * properties. The Save functions list one property set per column and write the store. Load
 * attaches the properties first and applies them afterwards, since Apply finds them only through
 * the attached objects.
 */
#include "services/ui/GridLayouts.h"

#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"

#include <algorithm>
#include <memory>

namespace jss {

// Any code other than 1 or 2, negative or out-of-range ones included, aligns left.
Qt::Alignment gridAlignment(int alignment)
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

// Right is tested before centre, so a value with both flags gives 1; a purely vertical alignment
// gives 0, as does left.
int gridAlignmentCode(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    return 0;
}

namespace {

// Rewrites a grid's entry and writes the file. A column without properties is saved from
// what the control shows: `columnAt` returns the column's own properties, or fills the
// temporary it is given from the control and returns that.
template<class ColumnAt>
Status saveColumns(TGridProp &store, const QString &gridName, int count, ColumnAt columnAt)
{
    // Sized once and never grown, so the addresses handed out below stay valid until setColumns
    // has run; a negative count gives an empty list and the loop does not run.
    std::vector<TGridColProp> shown(size_t(std::max(count, 0)));
    std::vector<const TGridColProp *> columns;
    for (int c = 0; c < count; ++c)
        columns.push_back(columnAt(c, shown[size_t(c)]));
    // Each pointer is either a column's own properties or an element of `shown`, and `shown` still
    // exists for this call.
    store.setColumns(gridName, columns);
    return store.save();
}

} // namespace

TGridColProp *gridColProp(const ui::StringGrid &grid, int col)
{
    return grid.cellObjectAs<TGridColProp>(col, 0);
}

void ApplyGridColProps(ui::StringGrid &grid)
{
    grid.beginUpdate();
    // Unhiding first lets a column hidden by an earlier layout show again once its properties say
    // Showed; a column without properties ends up shown.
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
    // Hiding comes in a second pass, after every column's caption, width, id, alignment and
    // editability have been set.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (TGridColProp *p = gridColProp(grid, c); p && !p->Showed)
            grid.hideGridColumn(c);
    grid.endUpdate();
}

void LoadAdvGrid(const TGridProp &store, ui::StringGrid &grid)
{
    const auto columns = store.columns(grid.objectName());
    grid.beginUpdate();
    grid.unhideAllColumns();
    // Row 0 must exist, because the header cell is where each column's properties are kept.
    grid.setColumnCount(int(columns.size()));
    if (grid.rowCount() < 1)
        grid.setRowCount(1);
    for (int c = 0; c < int(columns.size()); ++c)
        grid.setCellObject(c, 0, columns[size_t(c)]);
    grid.endUpdate();
    // Runs after the properties are attached, because it reads them through gridColProp.
    ApplyGridColProps(grid);
}

Status SaveAdvGrid(TGridProp &store, const ui::StringGrid &grid)
{
    // Every column is visited, hidden ones included, so the saved entry keeps each column in its
    // place.
    return saveColumns(store, grid.objectName(), grid.columnCount(), [&grid](int c, TGridColProp &shown) {
        if (const TGridColProp *p = gridColProp(grid, c))
            return p;
        shown.Caption = grid.cellText(c, 0);
        shown.ColWidth = grid.colWidth(c);
        shown.Showed = !grid.isGridColumnHidden(c);
        return static_cast<const TGridColProp *>(&shown);
    });
}

void StoreGridColWidths(ui::StringGrid &grid)
{
    // Hidden columns are skipped, so their stored width stays as it was.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (TGridColProp *p = gridColProp(grid, c); p && !grid.isGridColumnHidden(c))
            p->ColWidth = grid.colWidth(c);
}

int ColumnIndexByID(const QString &id, const ui::StringGrid &grid)
{
    // The scan does not stop at a match, so the last one wins: ids "A" at column 2 and "a" at
    // column 5 give 5.
    int found = -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (const TGridColProp *p = gridColProp(grid, c); p && p->ColID.compare(id, Qt::CaseInsensitive) == 0)
            found = c;
    return found;
}

TGridColProp *treeColProp(const ui::TreeList &list, int col)
{
    // A column object of any other type gives nullptr.
    return dynamic_cast<TGridColProp *>(list.column(col).object.get());
}

void ClearTreeListColumns(ui::TreeList &list)
{
    list.clearColumns();
}

void ApplyTreeListColProps(ui::TreeList &list)
{
    list.beginUpdate();
    for (int c = 0; c < list.columnCount(); ++c) {
        const TGridColProp *p = treeColProp(list, c);
        if (!p)
            continue;
        ui::TreeListColumn &column = list.columnForWrite(c);
        column.caption = p->Caption;
        column.width = p->ColWidth;
        // The header is centred whatever the column's stored alignment.
        column.headerAlignment = Qt::AlignHCenter;
        column.alignment = gridAlignment(p->Alignment);
        column.visible = p->Showed;
    }
    list.endUpdate();
}

ui::TreeListColumn::Kind TreeListColumnKind(quint8 editorType)
{
    using Kind = ui::TreeListColumn::Kind;
    switch (editorType) {
    case TGridColProp::CheckBox:
        return Kind::CheckBox;
    case TGridColProp::Button:
        return Kind::Button;
    case TGridColProp::PickList:
        return Kind::PickList;
    case TGridColProp::Memo:
        return Kind::Memo;
    default:
        return Kind::Text;
    }
}

void LoadTreeList(const TGridProp &store, ui::TreeList &list)
{
    const auto columns = store.columns(list.objectName());
    list.beginUpdate();
    ClearTreeListColumns(list);
    for (const auto &p : columns) {
        const int c = list.addColumn(TreeListColumnKind(p->EditorType));
        // Attaching the properties lets treeColProp find them and ApplyTreeListColProps use them.
        list.columnForWrite(c).object = p;
    }
    list.endUpdate();
    ApplyTreeListColProps(list);
}

void StoreTreeListColWidths(ui::TreeList &list)
{
    // Unlike the grid version, hidden columns are updated too.
    for (int c = 0; c < list.columnCount(); ++c)
        if (TGridColProp *p = treeColProp(list, c))
            p->ColWidth = list.columnWidth(c);
}

Status SaveTreeList(TGridProp &store, const ui::TreeList &list)
{
    return saveColumns(store, list.objectName(), list.columnCount(), [&list](int c, TGridColProp &shown) {
        if (const TGridColProp *p = treeColProp(list, c))
            return p;
        const ui::TreeListColumn &column = list.column(c);
        shown.Caption = column.caption;
        shown.ColWidth = list.columnWidth(c);
        shown.Showed = column.visible;
        // The tree-list fallback keeps the shown alignment as well; the grid fallback leaves the
        // default.
        shown.Alignment = gridAlignmentCode(column.alignment);
        return static_cast<const TGridColProp *>(&shown);
    });
}

void GetSelectedNodes(const ui::TreeList &list, std::vector<ui::TreeNodeId> &nodes)
{
    // Replaces what `nodes` held before.
    nodes = list.selectedNodes();
}

} // namespace jss
