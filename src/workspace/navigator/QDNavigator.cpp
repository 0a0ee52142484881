/*
 * The bill-library page: a tree over the program's shared bill library `DM->ddSysQD` and a grid
 * filled through the shared `DM->qrySysQD`. The tree is loaded level by level as nodes expand.
 * `load` first checks that the library file exists; when it is missing, a note in the tree and the
 * search edit says so, and the handlers below do nothing. Node selection, searches and
 * grid-settings changes refill the grid. A double click inserts the bill row into the current
 * division `CurFBItem`, after the focused bill, and emits `itemInserted`.
 */
#include "workspace/navigator/QDNavigator.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/TRowSign.h"
#include "services/ui/QDLibraryTree.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/navigator/LibraryInsert.h"
#include "workspace/navigator/LibraryPageParts.h"
#include "workspace/navigator/LibraryStatements.h"
#include "workspace/navigator/NavigatorTarget.h"

#include "model/tree/TQDItem.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jss {

QDNavigator::QDNavigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnQDNavigator"));
    // The grid's name "asgSysQD" is also the name under which the built-in bill column layout is
    // registered.
    const LibraryPageFrame page
        = layOutLibraryPage(*this, { "cmbSysQDField", "edtSysQDValue", "asgSysQD", "acSetSysQDGridInfo" });
    splitter = page.splitter;
    cmbSysQDField = page.search.field;
    edtSysQDValue = page.search.value;
    asgSysQD = page.grid;
    acSetSysQDGridInfo = page.gridSettings;
    tvQD = new QTreeWidget(page.left);
    tvQD->setObjectName(QStringLiteral("tvQD"));
    tvQD->setHeaderHidden(true);
    // One line per node: the view need not measure each row.
    tvQD->setUniformRowHeights(true);
    tvQD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    useSelectedNodeColor(*tvQD);
    page.leftColumn->addWidget(tvQD);

    // What an expansion loads depends on the node's depth: a top-level node loads sector nodes, a
    // second-level node loads bill nodes, and deeper nodes load nothing.
    connect(tvQD, &QTreeWidget::itemExpanded, this,
        ui::guarded([this](QTreeWidgetItem *n) { tvQDExpanding(n); }));
    // Only the new node matters; the previous one is ignored.
    connect(tvQD, &QTreeWidget::currentItemChanged, this,
        ui::guarded([this](QTreeWidgetItem *n, QTreeWidgetItem *) { tvQDChange(n); }));
    connect(
        cmbSysQDField, &QComboBox::currentIndexChanged, this, ui::guarded([this] { edtSysQDValueChange(); }));
    connect(edtSysQDValue, &QLineEdit::textChanged, this, ui::guarded([this] { edtSysQDValueChange(); }));
    connect(asgSysQD, &ui::StringGrid::dblClickCell, this,
        ui::guarded([this](int, int row) { asgSysQDDblClick(row); }));
    // The field combo and the text edit both rerun the search, so switching the field reruns the
    // current text.
    connect(
        acSetSysQDGridInfo, &QAction::triggered, this, ui::guarded([this] { acSetSysQDGridInfoExecute(); }));
}

// A missing file shows the note; a file that exists but is not open leaves the page empty without
// a message. Making the first top-level node current fires `currentItemChanged`, which fills the
// grid.
void QDNavigator::load()
{
    if (!DM)
        return;
    if (DatabaseFileMissing(DM->ddSysQD)) {
        showMissingLibrary(DM->ddSysQD.databaseName());
        return;
    }
    if (!DM->ddSysQD.isOpen())
        return;
    LoadQDLibraryTree(*tvQD, DM->ddSysQD);
    if (tvQD->topLevelItemCount() > 0)
        tvQD->setCurrentItem(tvQD->topLevelItem(0));
}

void QDNavigator::tvQDExpanding(QTreeWidgetItem *node)
{
    if (!node || !DM || !DM->ddSysQD.isOpen())
        return;
    if (!node->parent())
        LoadSectorNodes(*tvQD, node, DM->ddSysQD);
    else if (!node->parent()->parent())
        LoadQDNodes(*tvQD, node, DM->ddSysQD);
}

void QDNavigator::showMissingLibrary(const QString &file)
{
    // With no file name known there is nothing to name, so no note is added.
    if (file.isEmpty())
        return;
    // Said on the page itself, where the library would be, and not again at every key.
    const QString text = QStringLiteral(
        "找不到清单库文件“%1”。请把它放回程序文件夹的 Data 文件夹（可从程序的安装包中复制），"
        "然后重新启动程序。")
                             .arg(QDir::toNativeSeparators(file));
    // The note is enabled but not selectable, and word wrap lets its long text show in full.
    auto *note = new QTreeWidgetItem(tvQD, { text });
    note->setFlags(Qt::ItemIsEnabled);
    note->setToolTip(0, text);
    tvQD->setWordWrap(true);
    edtSysQDValue->setPlaceholderText(QStringLiteral("清单库文件不存在"));
    edtSysQDValue->setToolTip(text);
}

void QDNavigator::tvQDChange(QTreeWidgetItem *node)
{
    // With the file missing, nothing is refilled and the note stays as the page's only content.
    if (!node || !DM || DatabaseFileMissing(DM->ddSysQD))
        return;
    // The statement is built from the node's edition and key.
    fillLibraryGrid(*asgSysQD, DM->qrySysQD, billNodeStatement(QDLBOfNode(node), qdNodeKey(node)));
}

void QDNavigator::edtSysQDValueChange()
{
    if (!DM || DatabaseFileMissing(DM->ddSysQD))
        return;
    // A combo with no selection (-1) is clamped to 0 (Code); indices map onto `LibrarySearchField`
    // in order.
    const auto field = static_cast<LibrarySearchField>(qMax(0, cmbSysQDField->currentIndex()));
    fillLibraryGrid(*asgSysQD, DM->qrySysQD, billSearchStatement(field, edtSysQDValue->text()));
}

void QDNavigator::asgSysQDDblClick(int row)
{
    const QString key = libraryRowKey(*asgSysQD, row);
    if (key.isEmpty())
        return;
    // The key text from column 0 is converted to the integer bill id. A null `CurFBItem` makes the
    // insert fail with its choose-a-division message.
    const Expected<TQDItem *> added = insertLibraryBill(
        CurFBItem, m_target ? m_target->focusedItem() : nullptr, TRowSign(key).AsInteger());
    if (!added) {
        ui::DialogService::instance().information(this, added.message());
        return;
    }
    Q_EMIT itemInserted(*added);
}

void QDNavigator::acSetSysQDGridInfoExecute()
{
    // The grid is refilled for the current node only when the dialog reports a change. With no
    // current node, `tvQDChange` returns without filling.
    if (EditGridColumns(*asgSysQD, selectedNodeColor(), this))
        tvQDChange(tvQD->currentItem());
}

} // namespace jss
