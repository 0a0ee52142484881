#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMdiArea;
class QToolButton;
class QWidget;
struct QMetaObject;

namespace jss {
class ProjectHost;
namespace jet {
class Database;
}
namespace ui {
class StringGrid;
}
} // namespace jss

// What the library maintenance windows share: their place among the frame's MDI children,
// the search bar and its statement, the grid's row keys.
namespace jss::catalogue {

// The frame's MDI area, found under the host's window; null without one.
QMdiArea *hostMdiArea(ProjectHost &host);

// The one window of the class among the area's children, restored when minimised and made
// active; otherwise `create` makes one, which is added and shown. Without an area the window
// is shown on its own. The window is freed when it closes.
QWidget *showOrCreateMdiChild(
    QMdiArea *area, const QMetaObject &kind, const std::function<QWidget *()> &create);

// The search statement: "Select * from <table> Where " and either the field equal to the
// quoted text (exact) or every space-separated word contained in the field, then the order.
QString librarySearchSql(
    const QString &table, const QString &field, const QString &text, bool exact, const QString &orderBy);

// The search bar: "查询字段：" with its field list (preset to the last, the pinyin initials),
// the text and "完全匹配"; `changed` runs on every change of the text and on each click of the
// box. The controls are named as the windows name them.
struct SearchBar
{
    QComboBox *field = nullptr;
    QLineEdit *text = nullptr;
    QCheckBox *exact = nullptr;
};
SearchBar addSearchBar(QWidget *window, QHBoxLayout *row, const QStringList &fields, const char *textName,
    const std::function<void()> &changed);

// A speed button running the action.
QToolButton *speedButton(QWidget *window, const char *name, QAction *action);

// The key riding on column 0 of the row; empty for a row without one.
QString rowKeyText(const ui::StringGrid &grid, int row);

// Writes what the user typed into a cell with `store`. When the library refuses it (a read-only
// file, a lock another program holds), `showStored` first puts back what the library still
// holds, then the refusal goes on to be told: a grid never shows text that was not saved.
void storeCellEdit(const std::function<void()> &store, const std::function<void()> &showStored);

// The text the library holds in `field` of the row `where` selects, for showStored.
QString storedText(jet::Database &library, const QString &table, const QString &field, const QString &where);

} // namespace jss::catalogue
