/*
 * Holds the steps the component panel and the maintenance window share: binding the tree, listing
 * libraries, attaching a library with its rows, and showing one component. ChooseComponentLibrary
 * wraps OpenComponentLibrary. It turns a raised Error into a message and puts the combo back on
 * the remembered name.
 */
#include "workspace/components/ComponentViews.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/Folders.h"
#include "services/ui/GridFill.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPicture.h"
#include "workspace/components/ComponentPictureView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>

namespace jss {

void SetUpComponentTree(ui::DBTreeView &tree, jet::Query &components)
{
    tree.setObjectName(QStringLiteral("dxdtGJK"));
    tree.setHeaderHidden(true);
    tree.setDataSet(&components);
    tree.setKeyField(QStringLiteral("id"));
    tree.setParentField(QStringLiteral("ParentID"));
    tree.setListField(QStringLiteral("gjmc"));
}

void FillLibraryCombo(
    QComboBox &combo, const QList<ComponentLibraryFile> &libraries, const QString &remembered)
{
    // Without the blocker, clearing and filling would emit currentIndexChanged and run the panel's
    // library change.
    const QSignalBlocker blocker(combo);
    combo.clear();
    for (const ComponentLibraryFile &f : libraries)
        combo.addItem(f.name);
    const int index = combo.findText(remembered);
    // A remembered name not in the list selects the first entry. An empty list selects none, so
    // the placeholder text shows.
    combo.setCurrentIndex(index >= 0 ? index : (combo.count() > 0 ? 0 : -1));
    // An empty list says why, where the library's name would stand.
    const QString none = QStringLiteral(
        "找不到构件库（.gjk 文件），请把构件库文件复制到“%1”文件夹（可从程序的安装包中复制）。")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(GetLibraryPath())));
    combo.setPlaceholderText(libraries.isEmpty() ? QStringLiteral("找不到构件库") : QString());
    combo.setToolTip(libraries.isEmpty() ? none : QString());
}

bool OpenComponentLibrary(jet::Database &database, jet::Query &components, ui::DBTreeView &tree,
    const QList<ComponentLibraryFile> &libraries, const QString &name)
{
    const QString path = ComponentLibraryPath(libraries, name);
    // A file that does not open raises and leaves the library shown before attached.
    if (!path.isEmpty())
        (void)OpenDatabase(database, path, ComponentLibraryTables());
    // This point is also reached when no file of that name was listed. A database already open
    // stays attached, its rows are reloaded and true is returned.
    if (!database.isOpen())
        return false;
    components.close();
    // Sorted by sort with ID breaking ties, which the tree shows as display order.
    components.setSql(QStringLiteral("Select * from gj order by sort,ID"));
    components.open();
    tree.refresh();
    tree.expandAll();
    ui::SelectFirstDBLeaf(tree);
    return true;
}

bool ChooseComponentLibrary(QWidget *parent, QComboBox &combo, TSysConfig &config, jet::Database &database,
    jet::Query &components, ui::DBTreeView &tree, const QList<ComponentLibraryFile> &libraries)
{
    // No selection gives an empty name, for which nothing new is attached.
    const QString name = combo.currentIndex() >= 0 ? combo.currentText() : QString();
    const QString shown = config.GetGJKName();
    bool opened = false;
    try {
        opened = OpenComponentLibrary(database, components, tree, libraries, name);
    } catch (const Error &e) {
        {
            // Blocked so putting the combo back starts no other library change. A remembered name
            // missing from the list leaves no entry selected.
            const QSignalBlocker quiet(&combo);
            combo.setCurrentIndex(combo.findText(shown));
        }
        ui::DialogService::instance().information(parent,
            LibraryNotOpenedMessage(QStringLiteral("构件库"), name, combo.currentText(), e.message()));
        return false;
    }
    // The name is written whenever no Error was raised, even when nothing ended up attached.
    config.SetGJKName(name);
    return opened;
}

void ShowComponent(jet::Database &database, qint64 id, ComponentPictureView &picture,
    ui::StringGrid &parameters, ui::StringGrid &formulas)
{
    const auto shown = LoadComponentPicture(ComponentLibrary(database).pictureBlob(id));
    // A blob that is empty or no metafile shows an empty view.
    picture.setPicture(shown ? *shown : metafile::Metafile());
    jet::Query q(database);
    q.setSql(QStringLiteral("Select * from gjcs Where gjid=%1 Order by sort").arg(id));
    q.open();
    FillGridFromQuery(parameters, q, true, false, 0);
    q.close();
    q.setSql(QStringLiteral("Select * from gjgs Where gjid=%1 Order by sort").arg(id));
    q.open();
    FillGridFromQuery(formulas, q, true, false, 0);
    // Formula rows sized to their text, a little higher than it needs.
    formulas.resizeRowsToContents();
    // Every row except the last grows by 5 pixels.
    for (int r = 0; r + 1 < formulas.rowCount(); ++r)
        formulas.setRowHeight(r, formulas.rowHeight(r) + 5);
}

} // namespace jss
