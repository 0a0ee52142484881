#pragma once

// What the bill and quota pages share: the search row, the read-only library grid with its
// built-in layout, filling it from a shared query, and the key of a grid row.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace jss {

namespace jet {
class Query;
}
namespace ui {
class StringGrid;
}

struct LibrarySearchRow
{
    QWidget *row = nullptr;
    QComboBox *field = nullptr; // "编号", "名称", "拼音"; "编号" at start
    QLineEdit *value = nullptr;
};

// A search row whose edits start in Latin input (codes and pinyin initials are Latin text);
// the user may still switch the input method on to search by name.
LibrarySearchRow makeLibrarySearchRow(QWidget *parent, const char *fieldName, const char *valueName);

// A library grid: whole rows selected, nothing editable. Its columns come from the stored
// layout (or the built-in one) when the window loads its grid layouts.
ui::StringGrid *makeLibraryGrid(QWidget *parent, const char *name);

// Runs `sql` on the shared query and fills the grid from it, row numbers in column 0 and each
// row keyed by the field column 0 names. A library that is not attached, or an empty
// statement, gives the grid's empty form. Engine errors raise jss::Error.
void fillLibraryGrid(ui::StringGrid &grid, jet::Query &query, const QString &sql);

// The key text of a data row; empty for the header and for rows without a key.
QString libraryRowKey(const ui::StringGrid &grid, int row);

} // namespace jss
