#pragma once

// What the component panel and the maintenance window do alike with their widgets.

#include "workspace/components/ComponentLibraryFiles.h"

#include <QString>

class QComboBox;
class QWidget;

namespace jss {

namespace jet {
class Database;
class Query;
} // namespace jet
namespace ui {
class DBTreeView;
class StringGrid;
} // namespace ui
class ComponentPictureView;
class TSysConfig;

// The data-bound component tree over the component rows (key id, parent ParentID, name gjmc).
void SetUpComponentTree(ui::DBTreeView &tree, jet::Query &components);

// The library names, the remembered one selected (else the first). Signals are blocked.
void FillLibraryCombo(
    QComboBox &combo, const QList<ComponentLibraryFile> &libraries, const QString &remembered);

// Attaches the named library where it was found (a missing file leaves the one attached before)
// and reopens the component rows into the tree, its first leaf selected. False when no library
// is attached.
bool OpenComponentLibrary(jet::Database &database, jet::Query &components, ui::DBTreeView &tree,
    const QList<ComponentLibraryFile> &libraries, const QString &name);

// The library chosen in the combo, opened first and remembered after: one that does not open
// leaves the library shown, its name back in the combo and the setting as they were, and the
// user is told why. True when the chosen library is shown.
bool ChooseComponentLibrary(QWidget *parent, QComboBox &combo, TSysConfig &config, jet::Database &database,
    jet::Query &components, ui::DBTreeView &tree, const QList<ComponentLibraryFile> &libraries);

// Shows a component: its picture (none when it has none, not the one shown before), its
// parameters and its formulas, each grid by display order.
void ShowComponent(jet::Database &database, qint64 id, ComponentPictureView &picture,
    ui::StringGrid &parameters, ui::StringGrid &formulas);

} // namespace jss
