#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace jss {

// Puts `text` into the cell being edited under `target` (the active control of the project
// window: the calculation sheet, a string grid, or the cell editor of either):
// - the sheet with an open cell editor: inserted at the editor's caret, the cell committed at
//   once (the sheet's own commit runs) and the editor left open with the caret after the text;
// - a string grid whose current column is a text column (Decimal below 0): inserted at the
//   open editor's caret, or appended to the cell when no editor is open, then the grid's
//   edit-done handler runs as if the user had finished the cell.
// A cell that may not be edited, any other control or column: nothing. True when inserted.
bool InsertIntoCell(QWidget *target, const QString &text);

// Keeps the cell editors of every item view open while `window` takes the focus: a view closes
// its editor when the focus leaves for another window, which would end the very edit a palette
// is about to insert into. Lives as long as the window.
class CellEditorKeeper : public QObject
{
public:
    explicit CellEditorKeeper(QWidget *window);
    ~CellEditorKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace jss
