#include "workspace/navigator/DENavigator.h"

#include "model/tree/TDEItem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "platform/util/FindFiles.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/Folders.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/navigator/LibraryInsert.h"
#include "workspace/navigator/LibraryPageParts.h"
#include "workspace/navigator/LibraryStatements.h"
#include "workspace/navigator/NavigatorTarget.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace jss {

namespace {

constexpr int PathRole = Qt::UserRole;

bool libraryAttached()
{
    return DM && DM->ddSysDE.isOpen();
}

} // namespace

DENavigator::DENavigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnDENavigator"));
    const LibraryPageFrame page
        = layOutLibraryPage(*this, { "cmbSysDEField", "edtSysDEValue", "asgSysDE", "acSetSysDEGridInfo" });
    splitter = page.splitter;
    cmbSysDEField = page.search.field;
    edtSysDEValue = page.search.value;
    asgSysDE = page.grid;
    acSetSysDEGridInfo = page.gridSettings;
    cmbDEK = new QComboBox(page.left);
    cmbDEK->setObjectName(QStringLiteral("cmbDEK"));
    cmbDEK->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("定额库:"), page.left));
    choice->addWidget(cmbDEK, 1);
    dxdtList = new ui::DBTreeView(page.left);
    dxdtList->setObjectName(QStringLiteral("dxdtList"));
    dxdtList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxdtList->setKeyField(QStringLiteral("id"));
    dxdtList->setParentField(QStringLiteral("Parent"));
    dxdtList->setListField(QStringLiteral("bhmc"));
    useSelectedNodeColor(*dxdtList);
    page.leftColumn->addLayout(choice);
    page.leftColumn->addWidget(dxdtList);

    if (DM) {
        qryList = std::make_unique<jet::Query>(DM->ddSysDE, QStringLiteral("qryList"));
        qryList->setSql(chapterListStatement());
        dxdtList->setDataSet(qryList.get());
    }

    connect(cmbDEK, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cmbDEKChange(); }));
    connect(dxdtList, &ui::DBTreeView::rowSelected, this, ui::guarded([this] { dxdtListChange(); }));
    connect(
        cmbSysDEField, &QComboBox::currentIndexChanged, this, ui::guarded([this] { edtSysDEValueChange(); }));
    connect(edtSysDEValue, &QLineEdit::textChanged, this, ui::guarded([this] { edtSysDEValueChange(); }));
    connect(asgSysDE, &ui::StringGrid::dblClickCell, this,
        ui::guarded([this](int, int row) { asgSysDEDblClick(row); }));
    connect(
        acSetSysDEGridInfo, &QAction::triggered, this, ui::guarded([this] { acSetSysDEGridInfoExecute(); }));
}

DENavigator::~DENavigator() = default;

QList<QuotaLibrary> FindQuotaLibraries()
{
    QStringList paths;
    FindFiles(GetLibraryPath(), QStringLiteral("x.dek"), paths, true, true);
    QList<QuotaLibrary> libraries;
    libraries.reserve(paths.size());
    for (const QString &path : paths)
        libraries.append({ QFileInfo(path).completeBaseName(), path });
    return libraries;
}

int ChooseQuotaLibrary(const QList<QuotaLibrary> &libraries, const QString &remembered)
{
    for (int i = 0; i < libraries.size(); ++i)
        if (libraries[i].name.compare(remembered, Qt::CaseInsensitive) == 0)
            return i;
    return libraries.isEmpty() ? -1 : 0;
}

void DENavigator::load(const QString &remembered)
{
    const QList<QuotaLibrary> libraries = FindQuotaLibraries();
    {
        const QSignalBlocker block(cmbDEK);
        cmbDEK->clear();
        for (const QuotaLibrary &library : libraries)
            cmbDEK->addItem(library.name, library.path);
        cmbDEK->setCurrentIndex(ChooseQuotaLibrary(libraries, remembered));
    }
    cmbDEKChange();
}

void DENavigator::cmbDEKChange()
{
    const QString name = cmbDEK->currentText();
    if (SysConfig)
        SysConfig->SetDEKName(name);
    if (!DM || !qryList)
        return;
    // The path the list found: a library in a subfolder is attached where it lies.
    const QString found = cmbDEK->currentData(PathRole).toString();
    if (!name.isEmpty())
        (void)OpenDatabase(
            DM->ddSysDE, found.isEmpty() ? GetLibraryPath() + name + QStringLiteral(".dek") : found);
    qryList->close();
    if (libraryAttached())
        qryList->open();
    dxdtList->refresh();
    // Long chapter names do not fit the tree's width: each node tells its caption as a hint.
    for (QTreeWidgetItemIterator it(dxdtList); *it; ++it)
        (*it)->setToolTip(0, (*it)->text(0));
    // Rows of the library shown before would insert whatever the new library keeps under
    // their keys: the grid shows the new library's first chapter instead.
    if (dxdtList->topLevelItemCount() > 0 && !dxdtList->currentItem())
        dxdtList->setCurrentItem(dxdtList->topLevelItem(0));
    else
        dxdtListChange();
}

void DENavigator::dxdtListChange()
{
    if (!DM)
        return;
    const int row = ui::DBTreeView::rowOf(dxdtList->currentItem());
    if (row < 0 || !qryList || !qryList->isOpen() || row >= qryList->recordCount()) {
        fillLibraryGrid(*asgSysDE, DM->qrySysDE, QString());
        return;
    }
    // The tree keeps its node across a refresh without telling the dataset.
    qryList->setCurrentRow(row);
    const QString first = qryList->fieldByName(QStringLiteral("first")).asString();
    const qint64 stored = qryList->fieldByName(QStringLiteral("count")).asInteger();
    const int count = static_cast<int>(std::clamp<qint64>(stored, 0, std::numeric_limits<int>::max()));
    fillLibraryGrid(*asgSysDE, DM->qrySysDE, quotaChapterStatement(first, count));
}

void DENavigator::edtSysDEValueChange()
{
    if (!DM)
        return;
    const auto field = static_cast<LibrarySearchField>(qMax(0, cmbSysDEField->currentIndex()));
    fillLibraryGrid(*asgSysDE, DM->qrySysDE,
        libraryAttached() ? quotaSearchStatement(field, edtSysDEValue->text()) : QString());
}

void DENavigator::asgSysDEDblClick(int row)
{
    const QString key = libraryRowKey(*asgSysDE, row);
    if (key.isEmpty())
        return;
    const Expected<TDEItem *> added = insertLibraryQuota(m_target ? m_target->focusedItem() : nullptr, key);
    if (!added) {
        ui::DialogService::instance().information(this, added.message());
        return;
    }
    Q_EMIT itemInserted(*added);
}

void DENavigator::acSetSysDEGridInfoExecute()
{
    if (EditGridColumns(*asgSysDE, selectedNodeColor(), this))
        dxdtListChange();
}

} // namespace jss
