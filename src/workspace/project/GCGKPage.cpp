/*
 * Builds the project overview page: a grid of overview rows whose content column gets an editor
 * chosen per row from the System.mdb template, with edits written back into the row items.
 * setProject stores the project and its catalogue key and refills the grid. The delegate asks
 * editorKind, which maps the grid row to its item and the item's key to a kind through
 * GCGKEditorKindOf. cellEdited stores the new content, except on the GCMC row, where renameProject
 * renames the project and a refusal puts the old name back in the cell. Reset reloads the default
 * rows after a confirmation.
 */
#include "workspace/project/GCGKPage.h"

#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/StringGridDelegate.h"
#include "services/data/DataModule.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TGridProp.h"
#include "services/project/NewProject.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"
#include "services/store/RenameProject.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"
#include "workspace/WindowActions.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/frame/ProgramState.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace jss {

namespace {

// The content column's id; editorKind and cellEdited compare column ids with it
// case-insensitively, and the layout below registers the same id.
const QString contentColumn = QStringLiteral("NR");
// The date editor displays in this format and stores its text in it, so setEditorData can parse
// what setModelData wrote.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

void registerGCGKLayout()
{
    // The static initialiser runs the registration once per process, however many pages are built;
    // the constructor calls it before LoadAdvGrid.
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgGCGK"),
            {
                makeGridColumn(QStringLiteral("序号"), 40, {}, QStringLiteral("xh"), 2, false),
                makeGridColumn(QStringLiteral("项目"), 120, QStringLiteral("MC"), QStringLiteral("MC"), 0,
                    false, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("内容"), 300, QStringLiteral("NR"), contentColumn, 0, true,
                    TGridColProp::Text, -1),
            });
        return true;
    }();
    (void)done;
}

// The content column's editor by the row's kind; other cells as every grid edits them.
class GCGKDelegate : public ui::StringGridDelegate
{
public:
    GCGKDelegate(ui::StringGrid *grid, GCGKPage *page)
        : ui::StringGridDelegate(grid)
        , m_page(page)
    {
    }

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Model row 0 is grid row 1: grid row 0 is the header row, which rowItem never maps to an
        // item, so the header always gets the plain edit.
        switch (m_page->editorKind(index.column(), index.row() + 1)) {
        case GCGKEditorKind::DropDown: {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("GCGKDropDown"));
            // Editable with no entries added, so the drop-down is an empty list over free text.
            box->setEditable(true);
            return box;
        }
        case GCGKEditorKind::Date: {
            auto *date = new QDateEdit(parent);
            date->setObjectName(QStringLiteral("GCGKDate"));
            date->setCalendarPopup(true);
            date->setDisplayFormat(dateFormat);
            return date;
        }
        case GCGKEditorKind::Plain:
            break;
        }
        return ui::StringGridDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(text);
        else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            // Text that does not parse in dateFormat, such as an empty cell, opens the picker on
            // today's date rather than an invalid one.
            const QDate d = QDate::fromString(text, dateFormat);
            date->setDate(d.isValid() ? d : QDate::currentDate());
        } else
            ui::StringGridDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else if (auto *date = qobject_cast<QDateEdit *>(editor))
            model->setData(index, date->date().toString(dateFormat), Qt::EditRole);
        else
            ui::StringGridDelegate::setModelData(editor, model, index);
    }

private:
    GCGKPage *m_page;
};

} // namespace

GCGKEditorKind GCGKEditorKindOf(const QString &bl)
{
    // Without the data module or with an empty key there is nothing to look up, so the plain edit
    // is used.
    if (!DM || bl.isEmpty())
        return GCGKEditorKind::Plain;
    // Each call runs one query, so every content-cell editor that is opened costs one lookup in
    // System.mdb.
    try {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from GCGK in ")
            + jet::quotedSql(fs::resolve(GetDataPath(), QStringLiteral("System.mdb")))
            + QStringLiteral(" Where blmc=") + jet::quotedSql(bl));
        q.open();
        // A key the template lacks gives the plain edit.
        if (q.eof())
            return GCGKEditorKind::Plain;
        // Only the first row matching blmc is read; any bllx other than the two below falls
        // through to the plain edit.
        const QString kind = q.fieldByName(QStringLiteral("bllx")).asString();
        if (kind == QStringLiteral("选择"))
            return GCGKEditorKind::DropDown;
        if (kind == QStringLiteral("日期输入"))
            return GCGKEditorKind::Date;
    } catch (const std::exception &) {
        // A template that cannot be read leaves the plain edit: the content can still be typed.
    }
    return GCGKEditorKind::Plain;
}

GCGKPage::GCGKPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsGCGK"));
    setWindowTitle(QStringLiteral("工程概况"));
    registerGCGKLayout();
    asgGCGK = new ui::StringGrid(this);
    asgGCGK->setObjectName(QStringLiteral("asgGCGK"));
    LoadAdvGrid(TGridProp(), *asgGCGK);
    BindGridHandlers(*asgGCGK, QColor());
    asgGCGK->setItemDelegate(new GCGKDelegate(asgGCGK, this));

    acGCGKReset = windowAction(this, "acGCGKReset", QStringLiteral("重置"));
    acSetGCGKGridInfo = windowAction(this, "acSetGCGKGridInfo", QStringLiteral("表格设置..."));
    pmGCGK = new QMenu(this);
    pmGCGK->setObjectName(QStringLiteral("pmGCGK"));
    pmGCGK->addAction(acSetGCGKGridInfo);
    asgGCGK->setPopupMenu(pmGCGK);

    AdvPanel9 = new QWidget(this);
    AdvPanel9->setObjectName(QStringLiteral("AdvPanel9"));
    auto *bar = new QHBoxLayout(AdvPanel9);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(actionButton(AdvPanel9, "btnGCGKReset", acGCGKReset));
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(asgGCGK, 1);
    layout->addWidget(AdvPanel9);

    // The handler takes only the column and row; cellEdited reads the new text back from the grid.
    connect(asgGCGK, &ui::StringGrid::cellEdited, this,
        ui::guarded([this](int col, int row, const QString &) { cellEdited(col, row); }));
    connect(acGCGKReset, &QAction::triggered, this, ui::guarded([this] { acGCGKResetExecute(); }));
    // The grid is refilled only when EditGridColumns reports that the settings were changed.
    connect(acSetGCGKGridInfo, &QAction::triggered, this, ui::guarded([this] {
        if (EditGridColumns(*asgGCGK, QColor(), this))
            refresh();
    }));
}

void GCGKPage::setProject(TDXGCItem *project, qint64 catalogueKey)
{
    m_project = project;
    // The key is kept for renameProject, which renames the catalogue entry and updates Manage's
    // GC_ID row by it.
    m_catalogueKey = catalogueKey;
    refresh();
}

void GCGKPage::refresh()
{
    // Without a project the fill is handed nullptr in place of an overview list.
    FillGridFromGCGKList(*asgGCGK, m_project ? m_project->GCGKList() : nullptr);
}

TGCGKItem *GCGKPage::rowItem(int row) const
{
    // Row 0, rows past the end and rows holding another kind of item all give nullptr, so callers
    // treat the three alike.
    return row > 0 && row < asgGCGK->rowCount() ? dynamic_cast<TGCGKItem *>(asgGCGK->rowItem(row)) : nullptr;
}

GCGKEditorKind GCGKPage::editorKind(int col, int row) const
{
    const TGCGKItem *item = rowItem(row);
    // Only the content column of a row with an item gets a special editor.
    if (!item || asgGCGK->columnId(col).compare(contentColumn, Qt::CaseInsensitive) != 0)
        return GCGKEditorKind::Plain;
    return GCGKEditorKindOf(item->BL());
}

void GCGKPage::cellEdited(int col, int row)
{
    TGCGKItem *item = rowItem(row);
    // Edits outside the content column, or on rows without an item, change nothing.
    if (!item || asgGCGK->columnId(col).compare(contentColumn, Qt::CaseInsensitive) != 0)
        return;
    const QString text = asgGCGK->cellText(col, row);
    // Every row but the project-name row (key GCMC, in any case) just stores the text.
    if (item->BL().compare(QStringLiteral("GCMC"), Qt::CaseInsensitive) != 0) {
        item->SetNR(text);
        return;
    }
    // The project name is its file's name: an unchanged name renames nothing, a refused one
    // leaves the old name in the cell.
    if (text == item->NR())
        return;
    // A refused name goes back to the stored one; the blocker keeps that write from raising any
    // grid signal, so this handler is not entered again.
    if (!renameProject(text)) {
        const QSignalBlocker quiet(asgGCGK);
        asgGCGK->setCellText(col, row, item->NR());
    }
}

bool GCGKPage::renameProject(const QString &name)
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    // Without a project there is nothing to rename; false comes back without a message.
    if (!m_project)
        return false;
    // A blank or all-whitespace name is refused; a name that passes is used untrimmed below.
    if (name.trimmed().isEmpty()) {
        dialogs.information(this, QStringLiteral("工程名称不能为空。"));
        return false;
    }
    if (!IsValidProjectName(name)) {
        dialogs.information(this, InvalidProjectNameMessage);
        return false;
    }
    // A background save still writing under the old name would bring the old file back.
    TXMLSaveThread::WaitForRunning();
    const Expected<QString> renamed = RenameProject(m_catalogueKey, name, false);
    if (!renamed) {
        dialogs.information(this, renamed.message());
        return false;
    }
    // CurGCFile is replaced only when it is already set, so an empty one stays empty.
    if (!CurGCFile.isEmpty())
        CurGCFile = *renamed;
    // The overview list and the project info both take the new name before the host hears of the
    // new path.
    m_project->GCGKList()->SetGCMC(name);
    m_project->GCInfo().SetGCMC(name);
    Q_EMIT projectRenamed(*renamed);
    // The file is already renamed at this point, so a failed catalogue update is only reported and
    // the method still returns true.
    try {
        if (!DM)
            throw Error(QStringLiteral("数据模块尚未创建。"));
        // The name is quoted; GC_ID is numeric and goes in unquoted.
        DM->ddManage.execute(QStringLiteral("Update Manage Set GC_NA=") + jet::quotedSql(name)
            + QStringLiteral(" Where GC_ID=") + QString::number(m_catalogueKey));
    } catch (const std::exception &e) {
        dialogs.information(
            this, QStringLiteral("工程文件已改名，但工程目录中的名称未能更新：%1").arg(ui::errorMessage(e)));
    }
    return true;
}

void GCGKPage::acGCGKResetExecute()
{
    if (!m_project)
        return;
    // Only an explicit Yes resets; any other answer leaves the rows as they are.
    if (ui::DialogService::instance().question(this, QStringLiteral("是否重置项目?"))
        != ui::DialogService::Answer::Yes)
        return;
    LoadDefaultGCGK(m_project);
    refresh();
}

} // namespace jss
