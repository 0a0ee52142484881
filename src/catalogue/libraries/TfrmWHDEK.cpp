/*
 * Runs the quota-library maintenance window: a chooser of the library files found under the
 * library path, a chapter tree read from table list, and a grid of quotas from table de.
 * cmbDEZYChange attaches the chosen file to m_library and opens m_qryList for the tree. Selecting
 * a chapter (dxdtListChange) loads that chapter's quotas into m_qryDE; the search bar gives
 * m_qryDE a search statement instead. Number, name and unit edits are written back one field at a
 * time. Deletion removes the selected quotas with their HL rows in one transaction.
 */
#include "catalogue/libraries/TfrmWHDEK.h"

#include "catalogue/libraries/LibraryWindowSupport.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/jet/Transaction.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "platform/util/FileNames.h"
#include "platform/util/FindFiles.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/store/Folders.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridWindowLayouts.h"
#include "services/ui/SelectedNodeColor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace jss {

using catalogue::makeAction;

namespace {

// The category under which every action of this window is registered.
const QString kCategory = QStringLiteral("定额库维护");

// The static's initializer runs once per process, however many windows are opened. The column ids
// (xh, DEBH, DEMC, DEDW, DESX) are what editedField matches against.
void registerLayout()
{
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgWHDEK"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("deid"), QStringLiteral("xh"), 2, false),
                makeGridColumn(
                    QStringLiteral("定额编号"), 80, QStringLiteral("debh"), QStringLiteral("DEBH")),
                makeGridColumn(
                    QStringLiteral("定额名称"), 320, QStringLiteral("demc"), QStringLiteral("DEMC")),
                makeGridColumn(QStringLiteral("单位"), 60, QStringLiteral("dedw"), QStringLiteral("DEDW"), 2),
                makeGridColumn(QStringLiteral("拼音缩写"), 100, QStringLiteral("desx"),
                    QStringLiteral("DESX"), 0, false),
            });
        return true;
    }();
    (void)done;
}

// The columns the edit writes back, each to its field of table de.
QString editedField(const QString &columnId)
{
    // Only number, name and unit map to a field. For example, "demc" matches DEMC regardless of
    // case and gives demc, while xh and DESX give an empty result, so edits there are not stored.
    static const QString ids[][2] = { { QStringLiteral("DEBH"), QStringLiteral("debh") },
        { QStringLiteral("DEMC"), QStringLiteral("demc") },
        { QStringLiteral("DEDW"), QStringLiteral("dedw") } };
    for (const auto &id : ids)
        if (columnId.compare(id[0], Qt::CaseInsensitive) == 0)
            return id[1];
    return {};
}

} // namespace

// m_library is declared before the queries, so it already exists when they are bound to it in this
// list.
TfrmWHDEK::TfrmWHDEK(QWidget *parent)
    : QWidget(parent)
    , m_qryList(std::make_unique<jet::Query>(m_library, QStringLiteral("qryList")))
    , m_qryDE(std::make_unique<jet::Query>(m_library, QStringLiteral("qryWHDE")))
{
    setObjectName(QStringLiteral("frmWHDEK"));
    setWindowTitle(QStringLiteral("定额库维护"));
    resize(900, 560);
    registerLayout();
    // bhmc joins serialno and mc with "、" to form the tree's label. first and count are read later
    // by dxdtListChange to load a chapter's quotas.
    m_qryList->setSql(QStringLiteral(
        "select id,parent,(serialno&'、'&mc) as bhmc,serialno,mc,first,count from list Order by id"));

    auto *top = new QHBoxLayout;
    cmbDEZY = new QComboBox(this);
    cmbDEZY->setObjectName(QStringLiteral("cmbDEZY"));
    cmbDEZY->setMaxVisibleItems(15);
    cmbDEZY->setMinimumWidth(220);
    top->addWidget(new QLabel(QStringLiteral("定额专业："), this));
    top->addWidget(cmbDEZY);
    top->addSpacing(12);

    QAction *add = makeAction(this, "acDEAdd", QStringLiteral("增加定额"), kCategory);
    QAction *del = makeAction(this, "acDEDelete", QStringLiteral("删除定额"), kCategory);
    QAction *copy = makeAction(this, "acDECopy", QStringLiteral("复制定额"), kCategory);
    QAction *paste = makeAction(this, "acDEPaste", QStringLiteral("粘贴定额"), kCategory);
    QAction *initials = makeAction(this, "acDEPYSX", QStringLiteral("拼音缩写"), kCategory);
    // The material commands of the library have no behaviour yet: present and disabled.
    for (const auto &[name, text] : { std::pair { "acHLAdd", "增加材料" }, { "acHLDelete", "删除材料" },
             { "acHLCopy", "复制材料" }, { "acHLPaste", "粘贴材料" }, { "acHLReplace", "替换材料" },
             { "acHLUp", "上移" }, { "acHLDown", "下移" }, { "acSetWHHLKGridInfo", "表格设置..." } })
        makeAction(this, name, QString::fromUtf8(text), kCategory)->setEnabled(false);
    // Of the quota commands, only deletion is left enabled.
    for (QAction *idle : { add, copy, paste, initials })
        idle->setEnabled(false);
    connect(del, &QAction::triggered, this, ui::guarded([this] { acDEDeleteExecute(); }));
    top->addWidget(catalogue::speedButton(this, "sbAddDE", add));
    top->addWidget(catalogue::speedButton(this, "sbDeleteDE", del));
    top->addWidget(catalogue::speedButton(this, "sbCopyDE", copy));
    top->addWidget(catalogue::speedButton(this, "sbPasteDE", paste));
    top->addWidget(catalogue::speedButton(this, "sbCreatePYSX", initials));
    top->addSpacing(12);
    m_search = std::make_unique<catalogue::SearchBar>(catalogue::addSearchBar(this, top,
        { QStringLiteral("定额编号"), QStringLiteral("定额名称"), QStringLiteral("拼音缩写") }, "edtDE_SX",
        [this] { edtDE_SXChange(); }));
    top->addStretch();

    dxdtList = new ui::DBTreeView(this);
    dxdtList->setObjectName(QStringLiteral("dxdtList"));
    dxdtList->setDataSet(m_qryList.get());
    dxdtList->setKeyField(QStringLiteral("id"));
    dxdtList->setParentField(QStringLiteral("Parent"));
    dxdtList->setListField(QStringLiteral("bhmc"));
    dxdtList->setRootValue(QString());
    ApplySelectedNodeColor(*dxdtList, catalogue::catalogueConfig());
    // refresh can select rows while it rebuilds the tree. Until cmbDEZYChange sets m_treeAttached,
    // those selections do not load quotas.
    connect(dxdtList, &ui::DBTreeView::rowSelected, this, ui::guarded([this] {
        if (m_treeAttached)
            dxdtListChange();
    }));

    asgWHDEK = new ui::StringGrid(this);
    asgWHDEK->setObjectName(QStringLiteral("asgWHDEK"));
    asgWHDEK->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::DoubleClicked);
    // The callback is empty, so nothing is reloaded after the column settings change.
    asgWHDEK->setPopupMenu(
        catalogue::addGridLayoutCommand(this, *asgWHDEK, "acSetWHDEKGridInfo", "pmWHDEK", kCategory, [] {}));
    connect(asgWHDEK, &ui::StringGrid::cellEdited, this,
        ui::guarded([this](int col, int row, const QString &id) { asgWHDEKEditingDone(col, row, id); }));

    splGCStru = new QSplitter(Qt::Horizontal, this);
    splGCStru->setObjectName(QStringLiteral("splGCStru"));
    splGCStru->addWidget(dxdtList);
    splGCStru->addWidget(asgWHDEK);
    splGCStru->setStretchFactor(1, 1);
    splGCStru->setSizes({ 240, 640 });

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(splGCStru, 1);

    // Run after the grid exists and is named, so the stored layout can find it.
    LoadGridLayouts(*this, catalogue::catalogueConfig());

    // Every library of the folder and its subfolders, each attached from where it was found.
    QStringList found;
    FindFiles(GetLibraryPath(), QStringLiteral("sample.dek"), found, true, true);
    for (const QString &file : std::as_const(found)) {
        // m_files and the combo are filled together, so a combo index is also an index into
        // m_files.
        m_files << QDir::cleanPath(file);
        cmbDEZY->addItem(ExtractFileTitle(file));
    }
    // The index is set before currentIndexChanged is connected; the first library is then loaded
    // once, by hand, on the next lines.
    if (cmbDEZY->count() > 0)
        cmbDEZY->setCurrentIndex(0);
    connect(cmbDEZY, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cmbDEZYChange(); }));
    ui::runGuarded([this] { cmbDEZYChange(); }, this);
}

TfrmWHDEK::~TfrmWHDEK()
{
    // Unlike the component window, this window saves its grid layouts when it closes.
    SaveGridLayoutsOnClose(*this);
}

// With both queries closed, the tree refresh and the grid fill leave both views empty.
void TfrmWHDEK::clearView()
{
    m_qryList->close();
    dxdtList->refresh();
    m_qryDE->close();
    FillGridFromQuery(*asgWHDEK, *m_qryDE, true, true, 0);
}

// An empty combo gives index -1: opened stays false, and the library is closed and the view
// cleared.
void TfrmWHDEK::cmbDEZYChange()
{
    const int index = cmbDEZY->currentIndex();
    bool opened = false;
    if (index >= 0 && index < m_files.size()) {
        try {
            opened = OpenDatabase(m_library, m_files.at(index), QuotaLibraryTables());
        } catch (const Error &e) {
            // The library shown stays attached, and under its own name.
            {
                // Blocked so that putting back the previous entry does not re-enter this handler.
                const QSignalBlocker quiet(cmbDEZY);
                cmbDEZY->setCurrentIndex(m_shown);
            }
            ui::DialogService::instance().information(this,
                LibraryNotOpenedMessage(
                    QStringLiteral("定额库"), cmbDEZY->itemText(index), cmbDEZY->currentText(), e.message()));
            return;
        }
    }
    m_shown = index;
    // Cleared before the query closes, so selections made during the tree's rebuild are ignored.
    m_treeAttached = false;
    m_qryList->close();
    // A library that is not there any more shows nothing: the tree must never show the
    // library attached before under the name chosen now.
    if (!opened) {
        m_library.close();
        clearView();
        return;
    }
    m_qryList->open();
    dxdtList->refresh();
    m_treeAttached = true;
    if (dxdtList->topLevelItemCount() > 0) {
        // Signals are blocked while the first chapter is selected. The query's current row is
        // moved to match it, because dxdtListChange reads first and count from that row; the
        // quotas are then loaded exactly once.
        const QSignalBlocker quiet(dxdtList);
        dxdtList->setCurrentItem(dxdtList->topLevelItem(0));
        m_qryList->setCurrentRow(ui::DBTreeView::rowOf(dxdtList->currentItem()));
    }
    dxdtListChange();
}

void TfrmWHDEK::dxdtListChange()
{
    // It reads from m_qryList's current row, which must be the selected chapter's.
    if (!m_qryList->isOpen() || m_qryList->recordCount() == 0 || !dxdtList->currentItem())
        return;
    const qint64 count = m_qryList->fieldByName(QStringLiteral("count")).asInteger();
    // A count of 0 or less falls back to 50 rows. For example, count 12 with first A gives "Select
    // Top 12 * from de where deid>=A Order by deid", with A quoted.
    const qint64 limit = count > 0 ? count : 50;
    // In key order: without it the engine may hand back any rows at or after the first key.
    m_qryDE->close();
    m_qryDE->setSql(QStringLiteral("Select Top ") + QString::number(limit)
        + QStringLiteral(" * from de where deid>=")
        + jet::quotedSql(m_qryList->fieldByName(QStringLiteral("first")).asString())
        + QStringLiteral(" Order by deid"));
    m_qryDE->open();
    FillGridFromQuery(*asgWHDEK, *m_qryDE, true, true, 0);
}

void TfrmWHDEK::edtDE_SXChange()
{
    if (!m_library.isOpen())
        return;
    static const QString fields[]
        = { QStringLiteral("debh"), QStringLiteral("demc"), QStringLiteral("desx") };
    // A field index of -1 (nothing chosen) is clamped to 0, so the search is by number.
    const int index = std::clamp(m_search->field->currentIndex(), 0, 2);
    m_qryDE->close();
    m_qryDE->setSql(catalogue::librarySearchSql(QStringLiteral("de"), fields[index], m_search->text->text(),
        m_search->exact->isChecked(), QStringLiteral("debh")));
    m_qryDE->open();
    FillGridFromQuery(*asgWHDEK, *m_qryDE, true, true, 0);
}

void TfrmWHDEK::acDEDeleteExecute()
{
    if (!catalogue::confirmed(this, QStringLiteral("是否确定删除选择的定额？")))
        return;
    {
        // A quota never stays without its materials, nor materials without their quota: the
        // rows of the whole selection go together or not at all.
        jet::Transaction work(m_library);
        // Rows without a key, such as blank rows, are skipped. For each key, HL rows are deleted
        // before the DE row.
        for (const int row : asgWHDEK->selectedRows()) {
            const QString key = catalogue::rowKeyText(*asgWHDEK, row);
            if (key.isEmpty())
                continue;
            m_library.execute(QStringLiteral("Delete from HL Where deid=") + jet::quotedSql(key));
            m_library.execute(QStringLiteral("Delete from DE Where deid=") + jet::quotedSql(key));
        }
        work.commit();
    }
    reloadGrid();
}

// Reruns whichever statement is current, chapter or search. Before either has run, there is
// nothing to reload.
void TfrmWHDEK::reloadGrid()
{
    if (m_qryDE->sql().isEmpty())
        return;
    m_qryDE->close();
    m_qryDE->open();
    FillGridFromQuery(*asgWHDEK, *m_qryDE, true, true, 0);
}

void TfrmWHDEK::asgWHDEKEditingDone(int col, int row, const QString &columnId)
{
    const QString key = catalogue::rowKeyText(*asgWHDEK, row);
    const QString field = editedField(columnId);
    // Rows without a key and columns that editedField does not map are left as typed and not
    // stored.
    if (key.isEmpty() || field.isEmpty())
        return;
    const QString where = QStringLiteral("deid=") + jet::quotedSql(key);
    // The name's pinyin initials stay as the library has them.
    catalogue::storeCellEdit(
        [&] {
            m_library.execute(QStringLiteral("Update de Set ") + field + QLatin1Char('=')
                + jet::quotedSql(asgWHDEK->cellText(col, row)) + QStringLiteral(" Where ") + where);
        },
        [&] {
            // The cell is given the value the library holds for that field and row.
            asgWHDEK->setCellText(
                col, row, catalogue::storedText(m_library, QStringLiteral("de"), field, where));
        });
}

void ShowQuotaLibraryMaintenance(ProjectHost &host)
{
    // The window's meta-object identifies an open instance, which is brought back instead of a
    // second one being created.
    catalogue::showOrCreateMdiChild(
        catalogue::hostMdiArea(host), TfrmWHDEK::staticMetaObject, [] { return new TfrmWHDEK; });
}

} // namespace jss
