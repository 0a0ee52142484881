#pragma once

#include <QString>

#include <functional>

class QAction;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace jss {
class TSysConfig;
namespace ui {
class StringGrid;
}
} // namespace jss

// What the catalogue's windows share: settings, built-in grid layouts, row keys, buttons
// bound to actions.
namespace jss::catalogue {

// The program's settings, or the settings file of the program folder when none is loaded.
TSysConfig &catalogueConfig();

// The built-in layouts of the project list and the recycle list, used until "system.xml"
// holds the user's own.
void registerCatalogueGridLayouts();

// The catalogue key riding on column 0 of the row; 0 when the row has none.
qint64 rowKey(const ui::StringGrid &grid, int row);

// The button runs the action (its caption is the window's own); it follows the action's enabled state.
void bindButton(QPushButton *button, QAction *action);

// The dialog's button row: `before` on the left, then the default button (object name
// "btnOK") running `onOk` behind the error boundary, and the cancel button "btnCancel".
QHBoxLayout *okCancelRow(QDialog *dialog, const QString &okCaption, const QString &cancelCaption,
    std::function<void()> onOk, QWidget *before = nullptr);

// The window's "表格设置..." command over its grid, in a pop-up menu of its own (returned, so
// the window decides whether a control shows it); `reload` refills the grid after OK.
QMenu *addGridLayoutCommand(QWidget *window, ui::StringGrid &grid, const char *actionName,
    const char *menuName, const QString &category, std::function<void()> reload);

// Caption "提示", Yes and No: true for Yes.
bool confirmed(QWidget *parent, const QString &question);

// An action of the window, named, with its caption and category.
QAction *makeAction(QWidget *window, const char *name, const QString &text, const QString &category);

} // namespace jss::catalogue
