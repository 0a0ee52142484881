#pragma once

#include <QColor>

// What the bill and quota pages share: the search row, the read-only library grid with its
// built-in layout, filling it from a shared query, and the key of a grid row.

#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QSplitter;
class QVBoxLayout;
class QTreeWidget;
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

// The frame of a library page: on the left (365 pixels, behind a splitter) a column whose
// top the page fills through `leftColumn`, the search row under it; on the right the grid;
// and the grid-settings command "表格设置...", hidden (no menu offers it).
struct LibraryPageFrame
{
    QSplitter *splitter = nullptr;
    QWidget *left = nullptr;
    QVBoxLayout *leftColumn = nullptr; // add the tree and what goes above it; the search row stays last
    LibrarySearchRow search;
    ui::StringGrid *grid = nullptr;
    QAction *gridSettings = nullptr;
};
struct LibraryPageNames
{
    const char *field;
    const char *value;
    const char *grid;
    const char *gridSettings;
};
LibraryPageFrame layOutLibraryPage(QWidget &page, const LibraryPageNames &names);

// Library trees draw their selected node in the settings' selected-node colour, as every
// tree of the program does.
void useSelectedNodeColor(QTreeWidget &tree);
// The settings' selected-node colour for dialogs over these pages; none when no settings are read.
QColor selectedNodeColor();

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
