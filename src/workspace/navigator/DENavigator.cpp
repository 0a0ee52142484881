/*
 * The quota-library page: a combo of the library files found under the library folder, a chapter
 * tree read from the chosen file, and a grid that shows either one chapter's quotas or the results
 * of a search. `load` fills the combo with its signals blocked and then calls `cmbDEKChange` once.
 * That call opens the chosen file on the page's own `m_library` connection, remembers the name in
 * the settings, points the shared `ddSysDE` at the same file and reopens `qryList` for the tree.
 * Tree selection, search edits and the grid-settings command each refill `asgSysDE` by running
 * `m_qryDE` with a new statement. A double click turns the row's key into a quota item under the
 * focused bill and emits `itemInserted`. `m_shown` holds the combo entry whose library is
 * attached, so a failed open can put the combo back.
 */
#include "workspace/navigator/DENavigator.h"

#include "model/tree/TDEItem.h"
#include "platform/base/Error.h"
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
#include <QDir>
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

// The combo item-data role under which `load` stores each library's full path; `cmbDEKChange`
// reads the path back with the same role.
constexpr int PathRole = Qt::UserRole;

} // namespace

DENavigator::DENavigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnDENavigator"));
    // The grid's name "asgSysDE" is also the name under which the built-in quota column layout is
    // registered.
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
    // The tree builds its hierarchy from the dataset: `id` keys each row, `Parent` names the
    // parent row's key, and `bhmc` is the caption.
    dxdtList = new ui::DBTreeView(page.left);
    dxdtList->setObjectName(QStringLiteral("dxdtList"));
    dxdtList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxdtList->setKeyField(QStringLiteral("id"));
    dxdtList->setParentField(QStringLiteral("Parent"));
    dxdtList->setListField(QStringLiteral("bhmc"));
    useSelectedNodeColor(*dxdtList);
    page.leftColumn->addLayout(choice);
    page.leftColumn->addWidget(dxdtList);

    // Both queries run on `m_library`, which the header declares first so that it is destroyed
    // after them. `qryList` keeps one fixed statement and is only reopened when the library
    // changes.
    qryList = std::make_unique<jet::Query>(m_library, QStringLiteral("qryList"));
    qryList->setSql(chapterListStatement());
    dxdtList->setDataSet(qryList.get());
    // `m_qryDE` gets a new statement for every chapter, search or settings change, set by
    // `fillLibraryGrid`.
    m_qryDE = std::make_unique<jet::Query>(m_library, QStringLiteral("qrySysDE"));

    // Every handler is wrapped by `ui::guarded`. The combo changes made inside `load` and by the
    // failure restore are silenced with `QSignalBlocker`, so they never reenter this handler.
    connect(cmbDEK, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cmbDEKChange(); }));
    connect(dxdtList, &ui::DBTreeView::rowSelected, this, ui::guarded([this] { dxdtListChange(); }));
    // The field combo and the text edit run the same search, so switching the field reruns the
    // current text on the new field.
    connect(
        cmbSysDEField, &QComboBox::currentIndexChanged, this, ui::guarded([this] { edtSysDEValueChange(); }));
    connect(edtSysDEValue, &QLineEdit::textChanged, this, ui::guarded([this] { edtSysDEValueChange(); }));
    // Only the row is passed on; the clicked column does not matter because the key is always read
    // from column 0.
    connect(asgSysDE, &ui::StringGrid::dblClickCell, this,
        ui::guarded([this](int, int row) { asgSysDEDblClick(row); }));
    connect(
        acSetSysDEGridInfo, &QAction::triggered, this, ui::guarded([this] { acSetSysDEGridInfoExecute(); }));
}

DENavigator::~DENavigator() = default;

QList<QuotaLibrary> FindQuotaLibraries()
{
    QStringList paths;
    // The listing walks the library folder and its subfolders; the order of `paths` is the order
    // the combo shows.
    FindFiles(GetLibraryPath(), QStringLiteral("x.dek"), paths, true, true);
    QList<QuotaLibrary> libraries;
    libraries.reserve(paths.size());
    for (const QString &path : paths)
        libraries.append({ QFileInfo(path).completeBaseName(), path });
    return libraries;
}

// The match ignores letter case, and the first match wins when two subfolders hold libraries of
// the same name. With names {"x", "ABC"} and remembered "abc" the result is 1. An unknown name
// gives 0, and an empty list gives -1, which leaves the combo without a current entry.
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
        // The blocker keeps `clear`, `addItem` and `setCurrentIndex` from firing
        // `currentIndexChanged`. The explicit `cmbDEKChange` call below then attaches exactly
        // once, even when the index did not change.
        const QSignalBlocker block(cmbDEK);
        cmbDEK->clear();
        for (const QuotaLibrary &library : libraries)
            cmbDEK->addItem(library.name, library.path);
        // With no libraries the index is -1 and `currentText` is empty, which `cmbDEKChange` takes
        // as "nothing to open".
        cmbDEK->setCurrentIndex(ChooseQuotaLibrary(libraries, remembered));
        // An empty list says why, where the library's name would stand.
        cmbDEK->setPlaceholderText(libraries.isEmpty() ? QStringLiteral("找不到定额库") : QString());
        cmbDEK->setToolTip(libraries.isEmpty()
                ? QStringLiteral(
                    "找不到定额库（.dek 文件），请把定额库文件复制到“%1”文件夹（可从程序的安装包中复制）。")
                      .arg(QDir::toNativeSeparators(QDir::cleanPath(GetLibraryPath())))
                : QString());
    }
    cmbDEKChange();
}

void DENavigator::cmbDEKChange()
{
    // The index is captured before any restore, so on success `m_shown` records the newly chosen
    // entry.
    const int index = cmbDEK->currentIndex();
    const QString name = cmbDEK->currentText();
    // With an empty name no open is tried. The steps after this block still run: `m_shown` and the
    // stored name are updated, and the tree and grid are rebuilt from whatever state `m_library`
    // is in.
    if (!name.isEmpty()) {
        // The path the list found: a library in a subfolder is attached where it lies.
        const QString found = cmbDEK->currentData(PathRole).toString();
        // This fallback is used when an entry carries no path. The name is appended directly to
        // `GetLibraryPath()` with no separator added, e.g. name "jz" gives `GetLibraryPath() +
        // "jz.dek"`.
        const QString file = found.isEmpty() ? GetLibraryPath() + name + QStringLiteral(".dek") : found;
        QString failure;
        // A `false` return and a thrown `Error` both end up in `failure`, so one message path
        // reports both.
        try {
            if (!OpenDatabase(m_library, file, QuotaLibraryTables()))
                failure = QStringLiteral("找不到定额库文件“%1”，请把它放回定额库文件夹后再选。")
                              .arg(QDir::toNativeSeparators(QDir::cleanPath(file)));
        } catch (const Error &e) {
            failure = e.message();
        }
        // Opened first, remembered after: a library that does not open leaves the one shown,
        // under its own name, and the setting as they were.
        if (!failure.isEmpty()) {
            {
                // The earlier entry is restored with signals blocked so the restore does not start
                // another open. When `m_shown` is still -1 (the first open failed), the combo is
                // left with no current entry and the message gets an empty shown name.
                const QSignalBlocker quiet(cmbDEK);
                cmbDEK->setCurrentIndex(m_shown);
            }
            ui::DialogService::instance().information(this,
                LibraryNotOpenedMessage(QStringLiteral("定额库"), name, cmbDEK->currentText(), failure));
            return;
        }
    }
    // This point is reached after a successful open, or when there was no name to open.
    m_shown = index;
    // Without settings the choice is not remembered for the next `load`.
    if (SysConfig)
        SysConfig->SetDEKName(name);
    // The shared library follows the page's file, so typed quota numbers and inserts read the same
    // library the grid lists.
    attachSharedLibrary();
    // The query is closed first so it rereads from the newly opened file. When `m_library` is not
    // open the query stays closed and the refresh below empties the tree.
    qryList->close();
    if (m_library.isOpen())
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

void DENavigator::attachSharedLibrary()
{
    if (!DM || !m_library.isOpen())
        return;
    if (!DM->ddSysDE.isOpen() || DM->ddSysDE.databaseName() != m_library.databaseName())
        (void)OpenDatabase(DM->ddSysDE, m_library.databaseName());
}

void DENavigator::dxdtListChange()
{
    // `rowOf` maps the current tree node to its dataset row; it is negative when no node is
    // current.
    const int row = ui::DBTreeView::rowOf(dxdtList->currentItem());
    // No node, a closed query or a row past the dataset's end all empty the grid, because an empty
    // statement leaves the query closed.
    if (row < 0 || !qryList->isOpen() || row >= qryList->recordCount()) {
        fillLibraryGrid(*asgSysDE, *m_qryDE, QString());
        return;
    }
    // The tree keeps its node across a refresh without telling the dataset.
    qryList->setCurrentRow(row);
    // `first` is the chapter's first `deid`, and `count` is how many quotas follow from it in key
    // order.
    const QString first = qryList->fieldByName(QStringLiteral("first")).asString();
    const qint64 stored = qryList->fieldByName(QStringLiteral("count")).asInteger();
    // The stored count is clamped into `int` range: a negative value becomes 0, and
    // `quotaChapterStatement` then lists `DefaultTopCount` (50). A count of 7000000000 becomes
    // 2147483647.
    const int count = static_cast<int>(std::clamp<qint64>(stored, 0, std::numeric_limits<int>::max()));
    fillLibraryGrid(*asgSysDE, *m_qryDE, quotaChapterStatement(first, count));
}

void DENavigator::edtSysDEValueChange()
{
    // A combo with no selection (-1) is clamped to 0, which is Code. Indices 0, 1 and 2 follow the
    // enum order Code, Name, Pinyin, matching the combo's items.
    const auto field = static_cast<LibrarySearchField>(qMax(0, cmbSysDEField->currentIndex()));
    // With no library attached, an empty statement clears the grid instead of running the search.
    fillLibraryGrid(*asgSysDE, *m_qryDE,
        m_library.isOpen() ? quotaSearchStatement(field, edtSysDEValue->text()) : QString());
}

void DENavigator::asgSysDEDblClick(int row)
{
    // The header row and rows without a key give an empty key, and the click is ignored.
    const QString key = libraryRowKey(*asgSysDE, row);
    if (key.isEmpty())
        return;
    // Another window may have attached another library since: the quota comes from this one.
    attachSharedLibrary();
    // Without a target the focus is null, so the insert fails with the no-bill message.
    const Expected<TDEItem *> added = insertLibraryQuota(m_target ? m_target->focusedItem() : nullptr, key);
    if (!added) {
        ui::DialogService::instance().information(this, added.message());
        return;
    }
    Q_EMIT itemInserted(*added);
}

void DENavigator::acSetSysDEGridInfoExecute()
{
    // The grid is refilled only when the dialog reports a change, and the refill reruns the
    // current chapter, so a search result shown before is replaced.
    if (EditGridColumns(*asgSysDE, selectedNodeColor(), this))
        dxdtListChange();
}

} // namespace jss
