#pragma once

#include "platform/ui/GridFind.h"

#include <QColor>
#include <QList>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace jss::xml {
class XmlNode;
}

namespace jss::ui {

class StringGridModel;

// The string grid every list window uses. Cells are addressed (column, row) as the
// windows do: row 0 is the header row (shown as the column header) whose cells carry the
// columns' property objects, column 0 the fixed column with the row number and, on data
// rows, the row key object. Hidden columns keep their index.
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // Sizes include the header row and the fixed column; at least 1 each.
    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int cols);

    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString &text);
    // Objects are shared: the grid keeps a reference, owners may keep theirs.
    std::shared_ptr<QObject> cellObject(int col, int row) const;
    void setCellObject(int col, int row, std::shared_ptr<QObject> object);
    template<class T> T *cellObjectAs(int col, int row) const
    {
        return dynamic_cast<T *>(cellObject(col, row).get());
    }

    // The project element a row shows (not owned), for grids filled from the model.
    xml::XmlNode *rowItem(int row) const;
    void setRowItem(int row, xml::XmlNode *item);

    // A check box or a button in a data cell; setCellText turns the cell back into text.
    void addCheckBox(int col, int row, bool checked);
    bool hasCheckBox(int col, int row) const;
    bool isChecked(int col, int row) const;
    void setChecked(int col, int row, bool checked);
    void addButton(int col, int row, const QString &caption);
    bool hasButton(int col, int row) const;

    // Empties the data cells (rows 1.., columns 1..), keeping row keys and sizes.
    void clearDataCells();
    // Text and object of every cell of the row range are dropped.
    void clearRows(int firstRow, int lastRow, bool keepFixedColumn);

    // Many changes announced as one; nests.
    void beginUpdate();
    void endUpdate();

    int colWidth(int col) const; // the width it has when shown
    void setColWidth(int col, int width);
    void hideGridColumn(int col);
    void unhideGridColumn(int col);
    void unhideAllColumns();
    bool isGridColumnHidden(int col) const;

    // Per-column look and editability, used when no handler decides otherwise.
    void setColumnAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int col) const;
    void setColumnEditable(int col, bool editable);
    bool columnEditable(int col) const;
    // The identifier passed with cellEdited.
    void setColumnId(int col, const QString &id);
    QString columnId(int col) const;

    // Colours: first and second band (odd and even data rows), selection, active cell, and
    // the font colour of cells that may not be edited.
    void setBandColors(const QColor &first, const QColor &second);
    QColor bandColor(int row) const;
    void setSelectionColor(const QColor &color);
    QColor selectionColor() const { return m_selectionColor; }
    void setActiveCellColor(const QColor &color);
    QColor activeCellColor() const { return m_activeCellColor; }
    void setReadOnlyFontColor(const QColor &color);
    QColor readOnlyFontColor() const { return m_readOnlyFontColor; }

    // The grid's look, by the ordinal the settings store: 0 standard, 1 soft, 2 classic,
    // 3 TMS, 4 XP, 5 list view (no grid lines).
    void setLook(int look);
    int look() const { return m_look; }

    int currentCol() const;
    int currentRow() const;
    void setCurrentCell(int col, int row);
    // Rows touched by the selection (or the current row without one), top to bottom.
    QList<int> selectedRows() const;
    void selectRowRange(int firstRow, int lastRow);
    // Viewport rectangle of a cell, for mouse events in tests and pop-ups.
    QRect cellRect(int col, int row) const;

    // Handlers, one each, bound by the windows (the grid works without them).
    std::function<void(int col, int row, bool &canEdit)> onCanEditCell;
    std::function<void(int col, int row, Qt::Alignment &alignment)> onGetAlignment;
    std::function<void(int col, int row, QColor &fontColor, QFont &font)> onGetCellColor;
    // Key down before the grid handles it; setting key to 0 swallows it.
    std::function<void(int &key, Qt::KeyboardModifiers modifiers)> onKeyDown;

    // Search of the data cells; the current cell moves to the match.
    bool findFirst(const QString &text, const GridFindOptions &options);
    bool findNext();

    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *popupMenu() const { return m_popupMenu; }

    bool canEditCell(int col, int row) const; // what flags() uses: fixed cells never
    // While cellEdited is being emitted for a user's edit: whether Enter ended it. The cursor
    // then still stands on the edited cell; Down, Up, Tab or a click have moved it already.
    bool editEndedWithEnter() const { return m_editEndedWithEnter; }
    Qt::Alignment cellAlignment(int col, int row) const;
    void cellColors(int col, int row, QColor &fontColor, QFont &font) const;

Q_SIGNALS:
    void cellEdited(int col, int row, const QString &columnId);
    void clickCell(int col, int row); // row 0 for a click on the header
    void dblClickCell(int col, int row);
    void checkBoxClicked(int col, int row, bool checked);
    void buttonClicked(int col, int row);
    void columnsResized(); // once, when the user lets go of a column border
    // The columns were edited (added, deleted, moved): their cells need filling again.
    void columnsEdited();
    void popupRequested(const QPoint &globalPos, int col, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go from editable cell to editable cell.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class StringGridModel;
    friend class StringGridDelegate;
    struct Column
    {
        int width = 64;
        bool hidden = false;
        bool editable = true;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString id;
    };
    void applyColumnState();
    void toggleCheck(int col, int row);
    void emitEdited(int col, int row);

    StringGridModel *m_model;
    std::vector<Column> m_columns;
    QColor m_bands[2];
    QColor m_selectionColor;
    QColor m_activeCellColor;
    QColor m_readOnlyFontColor;
    QMenu *m_popupMenu = nullptr;
    int m_look = 0;
    bool m_applyingState = false;
    bool m_editEndedWithEnter = false;
    QString m_findText;
    GridFindOptions m_findOptions;
    int m_findCol = -1;
    int m_findRow = -1;
    GridSearchArea m_findArea;
};

} // namespace jss::ui
