/*
 * Lists the catalogue's projects in a grid from an SQL query, filtered by the group combo and
 * sorted by two combos whose choice is written back to the configuration. The same class runs in
 * two modes. As manager it shows the command panel and allows cell edits; as picker it is
 * read-only and returns a chosen path. Open and New do not act during the modal run: they record a
 * FollowUp and accept, and runFollowUp carries it out after exec returns. m_filled keeps the grid
 * texts from the last fill, which lets cell edits and double clicks tell a real change from an
 * untouched cell.
 */
#include "catalogue/manager/TfrmManage.h"

#include "catalogue/manager/CatalogueStore.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/TfrmCopyGCFile.h"
#include "catalogue/manager/TfrmGCGK.h"
#include "catalogue/manager/TfrmImportGC.h"
#include "catalogue/manager/TfrmNewGC.h"
#include "catalogue/manager/TfrmResumeGC.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/StringGrid.h"
#include "platform/util/FileNames.h"
#include "services/config/TSysConfig.h"
#include "services/store/Catalogue.h"
#include "services/store/ProjectNames.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/ProjectHost.h"
#include "workspace/dialogs/TfrmFindText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace jss {

using catalogue::addGridLayoutCommand;
using catalogue::bindButton;
using catalogue::confirmed;
using catalogue::makeAction;

namespace {

// Shown by Open, Properties and the picker's Open when the catalogue gives no file for the row or
// the file is gone.
const QString kMissingFile = QStringLiteral("工程文件不存在!");

ui::DialogService &dialogs()
{
    return ui::DialogService::instance();
}

// The hourglass while a command walks several rows.
struct WaitCursor
{
    // The destructor restores the cursor when the scope ends, including when an exception leaves
    // it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmManage::TfrmManage(ProjectHost &host, Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("frmManage"));
    setWindowTitle(QStringLiteral("工程项目管理"));
    resize(1000, 540);
    // Registered before LoadGridLayouts below reads the stored layouts.
    catalogue::registerCatalogueGridLayouts();

    auto *top = new QHBoxLayout;
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("ComboBoxGroup"));
    m_group->setMinimumWidth(120);
    m_sortCol = new QComboBox(this);
    m_sortCol->setObjectName(QStringLiteral("cmbSortCol"));
    m_sortCol->addItems(catalogue::sortColumnItems());
    m_sortDirection = new QComboBox(this);
    m_sortDirection->setObjectName(QStringLiteral("cmbSortDirection"));
    m_sortDirection->addItems(catalogue::sortDirectionItems());
    top->addWidget(new QLabel(QStringLiteral("分组管理:"), this));
    top->addWidget(m_group);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("排序列:"), this));
    top->addWidget(m_sortCol);
    top->addWidget(m_sortDirection);
    top->addStretch();

    m_grid = new ui::StringGrid(this);
    m_grid->setObjectName(QStringLiteral("asgManage"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click opens the project; cells are edited by typing or F2.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(m_grid, 1);

    auto *manage = new QWidget(this);
    manage->setObjectName(QStringLiteral("pnManage"));
    auto *select = new QWidget(this);
    select->setObjectName(QStringLiteral("pnSelectGC"));
    // The manager panel is built in both modes: the picker's Find button and the disabling loop
    // below look up its actions by name.
    buildManagerPanel(manage);
    buildPickerPanel(select);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(manage);
    main->addWidget(select);
    manage->setVisible(mode == Mode::Manager);
    select->setVisible(mode == Mode::Picker);

    LoadGridLayouts(*this, catalogue::catalogueConfig());
    if (mode == Mode::Picker) {
        // The picker runs inside an open project: it renames, loads and changes nothing.
        m_grid->onCanEditCell = [](int, int, bool &canEdit) { canEdit = false; };
        // The picker keeps the manager's actions, whose buttons sit on the hidden panel, so they
        // are switched off by name. findChild must find each one, because its result is
        // dereferenced.
        for (const char *name : { "acOpen", "acNew", "acDelete", "acImport", "acExport", "acCopy",
                 "acResumDelete", "acResumeBackup" })
            findChild<QAction *>(QLatin1String(name))->setEnabled(false);
    } else {
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("AdvPopupMenu1"));
        QAction *properties = m_popup->addAction(QStringLiteral("工程属性"));
        properties->setObjectName(QStringLiteral("N2"));
        connect(properties, &QAction::triggered, this, ui::guarded([this] { propertiesExecute(); }));
        m_grid->setPopupMenu(m_popup);
        connect(m_grid, &ui::StringGrid::cellEdited, this, [this](int col, int row, const QString &id) {
            // After the editor has closed: the list is filled again.
            QMetaObject::invokeMethod(
                this, [this, col, row, id] { ui::runGuarded([&] { cellEdited(col, row, id); }, this); },
                Qt::QueuedConnection);
        });
    }
    // Connected in both modes; dblClickCell chooses Open or Select by mode.
    connect(m_grid, &ui::StringGrid::dblClickCell, this,
        ui::guarded([this](int col, int row) { dblClickCell(col, row); }));

    const TSysConfig &config = catalogue::catalogueConfig();
    // The stored sort choice is clamped to the combo's item count before it is applied.
    m_sortCol->setCurrentIndex(catalogue::clampSortIndex(config.GetSortCol(), m_sortCol->count()));
    m_sortDirection->setCurrentIndex(
        catalogue::clampSortIndex(config.GetSortDirection(), m_sortDirection->count()));
    // Connected only after the restored indexes are set, so restoring them neither reloads nor
    // rewrites the configuration; the one load is the explicit call below.
    for (QComboBox *box : { m_group, m_sortCol, m_sortDirection })
        connect(box, &QComboBox::currentIndexChanged, this, ui::guarded([this] { sortChanged(); }));
    // m_group is still empty here, so its index is -1 and the query lists every project; showEvent
    // fills the groups later.
    LoadProjectList();
}

TfrmManage::~TfrmManage()
{
    // The grid layouts are saved when the window is destroyed. That happens after exec and
    // runFollowUp, because the window lives on the caller's stack.
    SaveGridLayoutsOnClose(*this);
}

void TfrmManage::buildManagerPanel(QWidget *panel)
{
    const QString category = QStringLiteral("工程管理");
    auto *layout = new QVBoxLayout(panel);
    // Each button is tied to its action through bindButton, so disabling the action also affects
    // the button.
    const auto add = [&](const char *buttonName, const QString &caption, QAction *action) {
        auto *button = new QPushButton(caption, panel);
        button->setObjectName(QLatin1String(buttonName));
        bindButton(button, action);
        layout->addWidget(button);
        return button;
    };
    // Creates a named action in this panel's category and runs the given member when the action
    // fires.
    const auto command = [&](const char *name, const QString &text, void (TfrmManage::*run)()) {
        QAction *action = makeAction(this, name, text, category);
        connect(action, &QAction::triggered, this, ui::guarded([this, run] { (this->*run)(); }));
        return action;
    };
    add("bbtnOpen", QStringLiteral("打开(&O)..."),
        command("acOpen", QStringLiteral("打开(&O)..."), &TfrmManage::acOpenExecute));
    add("bbtnNew", QStringLiteral("新建(&N)"),
        command("acNew", QStringLiteral("新建(&N)"), &TfrmManage::acNewExecute));
    add("bbtnDelete", QStringLiteral("删除(&D)"),
        command("acDelete", QStringLiteral("删除(&D)"), &TfrmManage::acDeleteExecute));
    add("bbtnImport", QStringLiteral("导入(&I)..."),
        command("acImport", QStringLiteral("导入(&I)..."), &TfrmManage::acImportExecute));
    add("bbtnExport", QStringLiteral("导出(&E)..."),
        command("acExport", QStringLiteral("导出(&E)..."), &TfrmManage::acExportExecute));
    add("bbtnCopyGC", QStringLiteral("复制工程(S)"),
        command("acCopy", QStringLiteral("复制工程(S)"), &TfrmManage::acCopyExecute));
    // Hidden: its menu is shown by no control, as in the window it follows.
    addGridLayoutCommand(
        this, *m_grid, "acSetManageGridInfo", "pmManage", category, [this] { LoadProjectList(); });
    layout->addSpacing(12);
    // The picker panel finds this action by name and uses it for its own Find button.
    QAction *find = makeAction(this, "acManageFindText", QStringLiteral("查找(&F)"), category);
    connect(find, &QAction::triggered, this, [this] { ShowFindText(*m_grid, this); });
    add("btnFindText", QStringLiteral("查找(&F)"), find);
    add("btnResumeDelete", QStringLiteral("恢复删除"),
        command("acResumDelete", QStringLiteral("恢复删除"), &TfrmManage::acResumDeleteExecute));
    add("btnResumeBackup", QStringLiteral("恢复备份"),
        command("acResumeBackup", QStringLiteral("恢复备份"), &TfrmManage::acResumeBackupExecute));
    layout->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), panel);
    close->setObjectName(QStringLiteral("btnClose"));
    // Rejecting leaves m_followUp at None, so runFollowUp then does nothing.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
}

void TfrmManage::buildPickerPanel(QWidget *panel)
{
    const QString category = QStringLiteral("选择工程");
    auto *layout = new QVBoxLayout(panel);
    QAction *selectGC = makeAction(this, "acSelectGC", QStringLiteral("打开(&O)..."), category);
    connect(selectGC, &QAction::triggered, this, ui::guarded([this] { acSelectGCExecute(); }));
    QAction *other = makeAction(this, "acSelectOtherGC", QStringLiteral("其他工程..."), category);
    connect(other, &QAction::triggered, this, ui::guarded([this] { acSelectOtherGCExecute(); }));
    const auto add = [&](const char *name, const QString &caption, QAction *action) {
        auto *button = new QPushButton(caption, panel);
        button->setObjectName(QLatin1String(name));
        if (action)
            bindButton(button, action);
        layout->addWidget(button);
        return button;
    };
    add("BitBtn1", QStringLiteral("打开(&O)"), selectGC);
    // Relies on buildManagerPanel having run first; otherwise the button gets a null action.
    add("Button2", QStringLiteral("查找(&F)"), findChild<QAction *>(QStringLiteral("acManageFindText")));
    add("Button3", QStringLiteral("其他工程"), other);
    layout->addStretch();
    connect(
        add("Button1", QStringLiteral("关闭(&C)"), nullptr), &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmManage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The groups are refilled on every show, which resets the filter to "全部".
    ui::runGuarded([this] { LoadGroupList(); }, this);
}

void TfrmManage::LoadGroupList()
{
    // Clearing and refilling the combo changes its current index several times. The flag makes
    // sortChanged ignore those changes, so the list is not reloaded and the configuration is not
    // rewritten. The project list itself is not reloaded here, so callers reload it afterwards.
    m_loadingGroups = true;
    m_group->clear();
    m_group->addItem(QStringLiteral("全部"));
    m_group->addItems(catalogue::groupNames());
    m_group->setCurrentIndex(0);
    m_loadingGroups = false;
}

void TfrmManage::LoadProjectList()
{
    // Item 0 is "全部"; a blank item lists the projects without a group.
    const std::optional<QString> group
        = m_group->currentIndex() > 0 ? std::optional<QString>(m_group->currentText()) : std::nullopt;
    jet::Query q(catalogueDatabase());
    q.setSql(catalogue::projectListSql(group, m_sortCol->currentIndex(), m_sortDirection->currentIndex()));
    q.open();
    FillGridFromQuery(*m_grid, q, true, true, 0);
    // The snapshot is replaced on every fill: one QStringList per row, holding the text of every
    // column.
    m_filled.assign(size_t(m_grid->rowCount()), QStringList());
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_filled[size_t(r)] << m_grid->cellText(c, r);
}

void TfrmManage::sortChanged()
{
    // A change of group also saves the sort column and direction, unchanged.
    if (m_loadingGroups)
        return;
    TSysConfig &config = catalogue::catalogueConfig();
    config.SetSortCol(m_sortCol->currentIndex());
    config.SetSortDirection(m_sortDirection->currentIndex());
    LoadProjectList();
}

qint64 TfrmManage::currentKey() const
{
    // A key of 0 means there is no usable row, and every command treats it as nothing to do.
    return catalogue::rowKey(*m_grid, m_grid->currentRow());
}

void TfrmManage::acOpenExecute()
{
    const qint64 id = currentKey();
    // The host's busy check is only asked once a row is chosen.
    if (id == 0 || m_host.refusedWhileBusy())
        return;
    const Expected<QString> file = catalogue::catalogueProjectFile(id);
    if (!file || !fs::fileExists(*file)) {
        dialogs().information(this, kMissingFile);
        return;
    }
    // The date is a convenience: a catalogue that cannot be written (a full disk) must not
    // keep the user from the project. The failure is told once the project is open.
    const Status touched = catalogue::touchLastUseDate(id);
    // A successful touch leaves the notice empty, so runFollowUp shows nothing.
    m_followUpNotice = touched ? QString() : touched.message();
    m_followUp = FollowUp::Open;
    m_followUpId = id;
    m_chosenPath = *file;
    // The project is opened by runFollowUp after exec has returned, not here.
    hide();
    accept();
}

void TfrmManage::acNewExecute()
{
    if (m_host.refusedWhileBusy())
        return;
    m_followUp = FollowUp::New;
    hide();
    accept();
}

void TfrmManage::runFollowUp()
{
    // Resets the follow-up to None, so a second call does nothing.
    const FollowUp followUp = std::exchange(m_followUp, FollowUp::None);
    if (followUp == FollowUp::Open) {
        bool opened = false;
        ui::runGuarded([&] { opened = m_host.openProject(m_chosenPath, QString::number(m_followUpId)); });
        // The backup is a copy of a project known to load: a damaged file never replaces it.
        if (opened)
            (void)catalogue::backupProjectFile(m_chosenPath);
        if (!m_followUpNotice.isEmpty())
            m_host.ShowStatus(std::exchange(m_followUpNotice, QString()));
    } else if (followUp == FollowUp::New) {
        // A new project is only created after the host has closed the open projects; if it
        // refuses, nothing is created.
        if (m_host.closeProjects())
            NewProject(m_host);
    }
}

void TfrmManage::acDeleteExecute()
{
    if (!catalogue::confirmed(this, QStringLiteral("是否确定要删除当前选择的工程?")))
        return;
    QStringList failures;
    {
        WaitCursor wait;
        // Every selected row is deleted. Rows with key 0 are skipped, and each failure adds its
        // message to one list.
        for (const int row : m_grid->selectedRows()) {
            const qint64 id = catalogue::rowKey(*m_grid, row);
            if (id == 0)
                continue;
            if (const Status deleted = catalogue::deleteProject(id); !deleted)
                failures << deleted.message();
        }
        // The groups are reloaded as well as the rows. The block ends before the message box, so
        // the wait cursor is gone when the message is shown.
        LoadGroupList();
        LoadProjectList();
    }
    if (!failures.isEmpty())
        dialogs().information(this, failures.join(QLatin1Char('\n')));
}

void TfrmManage::acImportExecute()
{
    ImportProjects(this);
    LoadProjectList();
}

void TfrmManage::acExportExecute()
{
    const qint64 id = currentKey();
    if (id == 0)
        return;
    const QString source = ProjectPathByID(id);
    QString proposed = StoredFileName(source);
    // For example, a stored name "A.qv" is proposed as "A".
    if (proposed.endsWith(QStringLiteral(".qv")))
        proposed.chop(3);
    const QString target = dialogs().saveFileName(this, QString(), proposed, ui::filters::projectArchive());
    if (target.isEmpty())
        return;
    // An error shows its message, false shows nothing, and true reports success.
    const Expected<bool> exported
        = catalogue::exportProjectFile(source, target, catalogue::catalogueConfig().GetZipOnExport(),
            [this](const QString &question) { return confirmed(this, question); });
    if (!exported)
        dialogs().information(this, exported.message());
    else if (*exported)
        dialogs().information(this, QStringLiteral("导出成功"));
}

void TfrmManage::acCopyExecute()
{
    const qint64 id = currentKey();
    // The list is reloaded only when CopyProject reports a copy.
    if (id != 0 && CopyProject(id, this))
        LoadProjectList();
}

void TfrmManage::acResumDeleteExecute()
{
    // The list is reloaded after the restore dialog, whatever was done in it.
    ShowResumeDeleted(this);
    LoadProjectList();
}

void TfrmManage::acResumeBackupExecute()
{
    const qint64 id = currentKey();
    if (id == 0)
        return;
    if (!confirmed(this, QStringLiteral("是否确定要恢复备份?")))
        return;
    const Status restored = catalogue::restoreBackup(id);
    dialogs().information(this, restored ? QStringLiteral("备份文件恢复成功!") : restored.message());
    LoadProjectList();
}

void TfrmManage::propertiesExecute()
{
    const qint64 id = currentKey();
    if (id == 0)
        return;
    const Expected<QString> file = catalogue::catalogueProjectFile(id);
    if (!file || !fs::fileExists(*file)) {
        dialogs().information(this, kMissingFile);
        return;
    }
    // The path goes in and out of EditProjectProperties: after a rename it holds the new path,
    // which is then the save target.
    m_chosenPath = *file;
    // A document of its own: the properties of a listed project never touch an open one.
    TQNNativeXML document;
    TDXGCItem *project = m_host.loadProjectFile(m_chosenPath, document);
    // A file that fails to load ends the command here with no message from this window.
    if (!project)
        return;
    if (EditProjectProperties(this, project->GCGKList(), id, m_chosenPath)) {
        // Waits for a running background save, so this content is what the file keeps.
        SaveProjectNow(document, m_chosenPath, EncryptProjectFiles);
    }
    // The list is reloaded even when the dialog was cancelled, because a rename on disk shows in
    // the catalogue.
    LoadProjectList();
}

void TfrmManage::cellEdited(int col, int row, const QString &columnId)
{
    const qint64 id = catalogue::rowKey(*m_grid, row);
    const QString text = m_grid->cellText(col, row);
    // The new text is compared with the snapshot. A row or column outside the snapshot counts as
    // unchanged. Typing "A" over a cell that showed "A" is also no change.
    const bool changed = row >= 0 && size_t(row) < m_filled.size() && col < m_filled[size_t(row)].size()
        && m_filled[size_t(row)][col] != text;
    // Even with no change the grid is refilled, which puts back what the catalogue holds.
    if (id == 0 || !changed)
        return LoadProjectList();
    // The name column goes through renameFromGrid, not setCatalogueField.
    if (columnId.compare(QStringLiteral("GCMC"), Qt::CaseInsensitive) == 0) {
        if (const Status renamed = catalogue::renameFromGrid(id, text); !renamed)
            dialogs().information(this, renamed.message());
        return LoadProjectList();
    }
    if (const Status set = catalogue::setCatalogueField(id, columnId, text); !set)
        dialogs().information(this, set.message());
    // A changed group may add or remove a group name, so the combo is refilled before the rows.
    if (columnId.compare(QStringLiteral("xGroup"), Qt::CaseInsensitive) == 0)
        LoadGroupList();
    LoadProjectList();
}

void TfrmManage::dblClickCell(int col, int row)
{
    // Row 0 never opens anything.
    if (row < 1)
        return;
    // Acts only when the cell still shows its filled text, so a double click on an edited cell
    // that has not been reloaded yet does nothing.
    const bool unchanged = size_t(row) < m_filled.size() && col < m_filled[size_t(row)].size()
        && m_filled[size_t(row)][col] == m_grid->cellText(col, row);
    if (!unchanged)
        return;
    if (m_mode == Mode::Manager)
        acOpenExecute();
    else
        acSelectGCExecute();
}

void TfrmManage::acSelectGCExecute()
{
    const qint64 id = currentKey();
    if (id == 0)
        return;
    // When the catalogue lookup fails the path becomes empty and goes to the same existence check.
    m_chosenPath = catalogue::catalogueProjectFile(id).valueOr(QString());
    if (fs::fileExists(m_chosenPath))
        accept();
    else
        dialogs().information(this, kMissingFile);
}

void TfrmManage::acSelectOtherGCExecute()
{
    // Any project file from disk, not only one listed in the catalogue.
    const QString file = dialogs().openFileName(this, QString(), QString(), ui::filters::projectFile());
    if (file.isEmpty())
        return;
    m_chosenPath = file;
    accept();
}

void ShowProjectManager(ProjectHost &host)
{
    TfrmManage window(host, TfrmManage::Mode::Manager, host.hostWindow());
    window.exec();
    // Called whether the window was accepted or rejected; only Open and New leave something to do.
    window.runFollowUp();
}

QString SelectProjectFile(ProjectHost &host)
{
    TfrmManage window(host, TfrmManage::Mode::Picker, host.hostWindow());
    // The path is returned only when the dialog was accepted, so Close gives an empty string.
    return window.exec() == QDialog::Accepted ? window.chosenPath() : QString();
}

} // namespace jss
