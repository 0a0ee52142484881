/*
 * Lists the rows of the catalogue database's DeleteFile table in a read-only grid and lets the
 * user restore selected projects or purge them for good. Both actions ask for confirmation, then
 * look up each selected row's archive by its GC_ID, act on it, and reload the list once at the
 * end. A restore deletes the row and archive only when RestoreDeletedProject reports success,
 * while a purge deletes them whenever the row exists. Grid layouts are loaded when the dialog is
 * built and saved when it is destroyed.
 */
#include "catalogue/manager/TfrmResumeGC.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridWindowLayouts.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

namespace {

ui::DialogService &dialogs()
{
    return ui::DialogService::instance();
}

// Empty text with `found` false when no row has this GC_ID; otherwise the row's stored FileName
// resolved inside the recycle path, with that path's last character dropped.
QString archiveOfRow(qint64 id, bool &found)
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from DeleteFile Where GC_ID=") + QString::number(id));
    q.open();
    found = !q.eof();
    if (!found)
        return {};
    const QString folder = GetRecyclePath();
    return fs::resolve(
        folder.chopped(1), StoredFileName(q.fieldByName(QStringLiteral("FileName")).asString()));
}

void removeRecycled(qint64 id, const QString &archive)
{
    // The row goes first: a row without its archive would offer a restore that cannot work.
    catalogueDatabase().execute(QStringLiteral("Delete from DeleteFile Where GC_ID=") + QString::number(id));
    QFile::remove(archive);
}

} // namespace

TfrmResumeGC::TfrmResumeGC(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResumeGC"));
    setWindowTitle(QStringLiteral("恢复删除工程"));
    setSizeGripEnabled(true);
    resize(640, 400);
    // Registered before LoadGridLayouts below reads the layouts.
    catalogue::registerCatalogueGridLayouts();
    m_grid = new ui::StringGrid(this);
    m_grid->setObjectName(QStringLiteral("asgResumeGC"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    const QString category = QStringLiteral("恢复删除工程");
    QAction *resume = catalogue::makeAction(this, "acResume", QStringLiteral("恢复(&R)"), category);
    QAction *purge = catalogue::makeAction(this, "acDelete", QStringLiteral("删除(&D)"), category);
    connect(resume, &QAction::triggered, this, ui::guarded([this] { acResumeExecute(); }));
    connect(purge, &QAction::triggered, this, ui::guarded([this] { acDeleteExecute(); }));

    auto *resumeButton = new QPushButton(QStringLiteral("恢复(&R)"), this);
    resumeButton->setObjectName(QStringLiteral("btnResume"));
    catalogue::bindButton(resumeButton, resume);
    auto *deleteButton = new QPushButton(QStringLiteral("删除(&D)"), this);
    deleteButton->setObjectName(QStringLiteral("btnDelete"));
    catalogue::bindButton(deleteButton, purge);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(resumeButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Runs once the grid exists and has its object name.
    LoadGridLayouts(*this, catalogue::catalogueConfig());
    // The list is read-only: restoring and purging are its only changes.
    m_grid->onCanEditCell = [](int, int, bool &canEdit) { canEdit = false; };
    // The layout command's callback refills the grid, so a changed layout shows at once.
    QMenu *popup = catalogue::addGridLayoutCommand(
        this, *m_grid, "acSetResumeGCInfo", "pmResumeGC", category, [this] { LoadList(); });
    m_grid->setPopupMenu(popup);
    LoadList();
}

TfrmResumeGC::~TfrmResumeGC()
{
    // ShowResumeDeleted builds the dialog on the stack, so the layouts are saved as soon as exec
    // returns.
    SaveGridLayoutsOnClose(*this);
}

void TfrmResumeGC::LoadList()
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from DeleteFile"));
    q.open();
    FillGridFromQuery(*m_grid, q, true, true, 0);
}

void TfrmResumeGC::acResumeExecute()
{
    if (!catalogue::confirmed(this, QStringLiteral("是否确定恢复选择工程?")))
        return;
    // Row indices stay valid across the loop because the grid is reloaded only after it.
    for (const int row : m_grid->selectedRows()) {
        const qint64 id = catalogue::rowKey(*m_grid, row);
        // A zero key is skipped without querying the database.
        if (id == 0)
            continue;
        bool found = false;
        const QString archive = archiveOfRow(id, found);
        // A missing row, a failed restore and a declined overwrite all keep the row and its
        // archive, so the restore can be tried again.
        if (found && RestoreDeletedProject(this, archive))
            removeRecycled(id, archive);
    }
    LoadList();
}

void TfrmResumeGC::acDeleteExecute()
{
    if (!catalogue::confirmed(this, QStringLiteral("是否确定删除选择工程?")))
        return;
    for (const int row : m_grid->selectedRows()) {
        const qint64 id = catalogue::rowKey(*m_grid, row);
        bool found = false;
        // A zero key leaves `found` false, so the row is skipped.
        const QString archive = id ? archiveOfRow(id, found) : QString();
        if (found)
            removeRecycled(id, archive);
    }
    LoadList();
}

bool RestoreDeletedProject(QWidget *parent, const QString &archive)
{
    // restoreArchive calls this with the name of a project file that already exists, and
    // overwrites it only on a yes.
    const auto ask = [parent](const QString &existing) {
        return catalogue::confirmed(
            parent, QStringLiteral("工程文件") + existing + QStringLiteral("已经存在，是否覆盖?"));
    };
    const Expected<catalogue::AddedProject> restored = catalogue::restoreArchive(archive, ask);
    // A Cancelled result (a declined overwrite) stays silent; any other failure is shown.
    if (!restored && restored.kind() != ErrorKind::Cancelled)
        dialogs().information(parent, restored.message());
    return restored.ok();
}

void ShowResumeDeleted(QWidget *parent)
{
    TfrmResumeGC dialog(parent);
    dialog.exec();
}

} // namespace jss
