/*
 * Connects the project window's structure tree to commands on the project's unit projects and
 * divisions: creating, copying, pasting, renaming, moving, deleting and dragging them. Every
 * action runs through one wrapper, which refuses all commands except copying and showing while
 * project work is under way, and otherwise runs the command under ui::runGuarded. Commands change
 * the model first. Most then rebuild the tree from the project with ShowGCStru, while move and
 * delete adjust the single node. The object observes the project so that CurFBItem and CurDWGCItem
 * are cleared when their items are removed, and a filter on the tree's viewport records the
 * pressed node and turns drops inside the tree into model moves.
 */
#include "workspace/structure/GCStruCommands.h"

#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/InputPrompt.h"
#include "services/clipboard/ClipBoard.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/project/NewProject.h"
#include "services/store/ProjectNames.h"
#include "services/store/RenameProject.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/WindowActions.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/project/TfrmChild.h"
#include "workspace/structure/ShowGCStru.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace jss {

namespace {

ui::DialogService &dialogs()
{
    return ui::DialogService::instance();
}

// True when ancestor is item itself or any node on item's parent chain; a nil item gives false.
bool isAncestorOrSelf(const xml::XmlNode *ancestor, const xml::XmlNode *item)
{
    for (const xml::XmlNode *n = item; n; n = n->parent())
        if (n == ancestor)
            return true;
    return false;
}

} // namespace

GCStruCommands::GCStruCommands(TfrmChild *window)
    : QObject(window)
    , m_window(window)
{
    acNewDWGC = windowAction(window, "acNewDWGC", QStringLiteral("新建单位工程..."));
    acCopyDWGC = windowAction(window, "acCopyDWGC", QStringLiteral("复制单位工程"));
    acPasteDWGC = windowAction(window, "acPasteDWGC", QStringLiteral("粘贴单位工程"));
    acNewFB = windowAction(window, "acNewFB", QStringLiteral("新建分部..."));
    acCopyFB = windowAction(window, "acCopyFB", QStringLiteral("复制分部"));
    acPasteFB = windowAction(window, "acPasteFB", QStringLiteral("粘贴分部"));
    acInsertFB = windowAction(window, "acInsertFB", QStringLiteral("插入分部..."));
    acTotalFB = windowAction(window, "acTotalFB", QStringLiteral("汇总分部..."));
    acShowNativeXML = windowAction(window, "acShowNativeXML", QStringLiteral("显示内存数据..."));
    acMergeZGC = windowAction(window, "acMergeZGC", QStringLiteral("合并工程..."));
    acExportExcelHYMake
        = windowAction(window, "acExportExcelHYMake", QStringLiteral("导出Excel(海迈格式)..."));
    acShowXM = windowAction(window, "acShowXM", QStringLiteral("显示项目"));
    // The shortcut works anywhere in the window, and the action only toggles whether
    // acShowNativeXML is shown.
    acShowXM->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    acShowXM->setShortcutContext(Qt::WindowShortcut);

    // Every action is enabled here, and each trigger first asks refusedWhileProjectWork, unless
    // the action is one of the three listed, and then runs the command under ui::runGuarded with
    // the window.
    const auto on = [this](QAction *a, auto f) {
        a->setEnabled(true);
        // Copying and showing leave the project alone; everything else waits for long work.
        const bool alone = a == acCopyDWGC || a == acCopyFB || a == acShowXM;
        connect(a, &QAction::triggered, this, [this, f, alone] {
            if (!alone && refusedWhileProjectWork(m_window))
                return;
            ui::runGuarded(f, m_window);
        });
    };
    on(acNewDWGC, [this] { acNewDWGCExecute(); });
    on(acCopyDWGC, [this] { acCopyExecute(true); });
    on(acPasteDWGC, [this] { acPasteExecute(true); });
    on(acNewFB, [this] { acNewFBExecute(false); });
    on(acCopyFB, [this] { acCopyExecute(false); });
    on(acPasteFB, [this] { acPasteExecute(false); });
    on(acInsertFB, [this] { acNewFBExecute(true); });
    // Totalling and merging are done by callbacks set from outside. The tree is rebuilt only when
    // the callback exists and returns true.
    on(acTotalFB, [this] {
        if (onTotalFB && onTotalFB())
            rebuild();
    });
    on(acMergeZGC, [this] {
        if (onMergeZGC && onMergeZGC())
            rebuild();
    });
    on(acShowNativeXML, [this] {
        if (onShowNativeXML)
            onShowNativeXML();
    });
    on(acExportExcelHYMake, [this] {
        if (onExportExcel)
            onExportExcel();
    });
    on(acShowXM, [this] { acShowNativeXML->setVisible(!acShowNativeXML->isVisible()); });
    // Renaming, moving and deleting use actions the window owns; this object only connects their
    // triggers.
    on(window->acReNameGC, [this] { acReNameGCExecute(); });
    on(window->acTVUp, [this] { acTVMoveExecute(true); });
    on(window->acTVDown, [this] { acTVMoveExecute(false); });
    on(window->acDeleteGC, [this] { acDeleteGCExecute(); });

    pmGCStru = new QMenu(window->tvGCStru);
    pmGCStru->setObjectName(QStringLiteral("pmGCStru"));
    // Each menu entry mirrors an action: triggering the entry triggers the action, and the entry's
    // visibility follows the action's changed signal. Hiding acTotalFB and acShowNativeXML below
    // therefore also hides their entries.
    const auto item = [this](const char *name, QAction *a) {
        QAction *entry = pmGCStru->addAction(a->icon(), a->text());
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::changed, entry, [entry, a] { entry->setVisible(a->isVisible()); });
        entry->setVisible(a->isVisible());
    };
    item("N7", acNewDWGC);
    item("N3", acCopyDWGC);
    item("N12", acPasteDWGC);
    pmGCStru->addSeparator();
    item("N4", acNewFB);
    item("N10", acCopyFB);
    item("N11", acPasteFB);
    item("N18", acInsertFB);
    item("N13", acTotalFB);
    pmGCStru->addSeparator();
    item("N31", window->acReNameGC);
    item("N32", window->acTVUp);
    item("N33", window->acTVDown);
    item("N2", window->acDeleteGC);
    // Only the menu entry gets this text. item() copied the action's text at creation, and the
    // action keeps its own.
    pmGCStru->findChild<QAction *>(QStringLiteral("N2"))->setText(QStringLiteral("删除项目"));
    pmGCStru->addSeparator();
    item("N47", acShowNativeXML);
    item("N44", acMergeZGC);
    item("Excel1", acExportExcelHYMake);
    acTotalFB->setVisible(false);
    acShowNativeXML->setVisible(false);

    QTreeWidget *tree = window->tvGCStru;
    m_viewport = tree->viewport();
    // customContextMenuRequested gives a viewport position for a scroll area, so the pop-up maps
    // it through the viewport.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
        [this, tree](const QPoint &at) { pmGCStru->popup(tree->viewport()->mapToGlobal(at)); });
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    // Drag and drop events are handled in eventFilter on the viewport, which returns true for
    // them, so the view's own drop handling does not run.
    tree->viewport()->installEventFilter(this);
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
        // Only a rename started by acReNameGCExecute counts, and only a change in column 0. The
        // flag is cleared at once, so a text change made while handling the rename is not taken as
        // another one.
        if (!m_inEdit || column != 0)
            return;
        m_inEdit = false;
        // A rename the closing window ends (its editor loses the focus) comes after the project
        // went: the nodes point at nothing any more.
        if (m_window->closing())
            return;
        ui::runGuarded([&] { tvGCStruEdited(node, node->text(0)); }, m_window);
    });
    // However the rename ends (Escape, the same text again, the focus gone), it is over: a
    // later change of the node's text by a command is no rename of the user's.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { endRename(); });
    // If SysConfig is absent or its colour is invalid, the tree keeps its default selection style.
    if (SysConfig) {
        const QColor selected = colorFromSettings(SysConfig->GetSelectedNodeColor(), QColor());
        if (selected.isValid())
            tree->setStyleSheet(
                QStringLiteral("QTreeWidget::item:selected { background: %1; }").arg(selected.name()));
    }
}

GCStruCommands::~GCStruCommands()
{
    // Stops observing, so the project holds no pointer to this object once it is gone.
    unwatch();
}

void GCStruCommands::watchProject()
{
    // Any earlier project is unobserved first, so this object is on at most one project's observer
    // list.
    unwatch();
    m_watched = m_window->project();
    if (m_watched)
        m_watched->addObserver(this);
}

void GCStruCommands::unwatch()
{
    if (m_watched)
        m_watched->removeObserver(this);
    m_watched = nullptr;
}

void GCStruCommands::itemAboutToBeRemoved(xml::XmlNode *item)
{
    // Removing a unit project also removes its divisions, so an ancestor test is used rather than
    // equality.
    if (isAncestorOrSelf(item, CurFBItem))
        CurFBItem = nullptr;
    if (isAncestorOrSelf(item, CurDWGCItem))
        CurDWGCItem = nullptr;
    if (item == m_watched)
        m_watched = nullptr; // its observers go with it
}

void GCStruCommands::rebuild()
{
    // m_pressed is cleared first, since a rebuild may replace the node it points to.
    m_pressed = nullptr;
    ShowGCStru(*m_window->tvGCStru, m_window->project());
}

void GCStruCommands::acNewDWGCExecute()
{
    TDXGCItem *project = m_window->project();
    if (!project)
        return;
    QString name = QStringLiteral("单位工程");
    if (!InputQuery(QStringLiteral("新建单位工程"), QStringLiteral("请输入单位工程名称："), name))
        return;
    AddDWGC(name, project, -1);
    rebuild();
}

void GCStruCommands::acNewFBExecute(bool insert)
{
    TDWGCItem *unit = CurDWGCItem;
    QTreeWidgetItem *node = m_window->tvGCStru->currentItem();
    // Inserting needs a unit-project node (level 1) as the current row, while a plain new division
    // needs only a current unit project.
    if (!unit || (insert && GCStruLevel(node) != 1))
        return;
    QString name = QStringLiteral("未命名分部");
    if (!InputQuery(QStringLiteral("新建分部"), QStringLiteral("请输入分部名称："), name))
        return;
    // Inserted at the unit project's own place among the unit projects (first for the first).
    AddFB(name, unit, insert ? unit->indexInParent() : -1);
    rebuild();
}

void GCStruCommands::acCopyExecute(bool unit)
{
    // Without a current unit project or division, copying does nothing.
    if (unit && CurDWGCItem)
        ElementToClipboard(*CurDWGCItem, CF_JSS_DW);
    else if (!unit && CurFBItem)
        ElementToClipboard(*CurFBItem, CF_JSS_FB);
}

void GCStruCommands::acPasteExecute(bool unit)
{
    TDXGCItem *project = m_window->project();
    if (!project || (!unit && !CurDWGCItem))
        return;
    const QString format = unit ? CF_JSS_DW : CF_JSS_FB;
    // Read before anything is added: absent or damaged data add nothing.
    const Expected<std::unique_ptr<TQNXmlNode>> read = ClipboardElement(format, project->document());
    if (!read) {
        // A NotFound result passes silently; any other failure is shown as a message.
        if (read.kind() != ErrorKind::NotFound)
            dialogs().information(m_window, read.message());
        return;
    }
    const std::unique_ptr<TQNXmlNode> &element = *read;
    if (unit) {
        auto made = std::make_unique<TDWGCItem>(project->document());
        made->Assign(element.get());
        made->SetMC(QStringLiteral("复制") + made->MC());
        project->DWGCList()->Insert(-1, std::move(made));
    } else {
        auto made = std::make_unique<TFBItem>(project->document());
        made->Assign(element.get());
        made->SetMC(QStringLiteral("复制") + made->MC());
        CurDWGCItem->GetFBList()->Insert(-1, std::move(made));
    }
    rebuild();
}

void GCStruCommands::acReNameGCExecute()
{
    QTreeWidget *tree = m_window->tvGCStru;
    QTreeWidgetItem *node = tree->currentItem();
    if (!node)
        return;
    // m_inEdit stays false while the flags are changed, because setFlags emits itemChanged, which
    // must not count as the rename. It becomes true just before the editor opens.
    m_inEdit = false;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // A persistent index rather than the node pointer, so endRename can tell whether the node
    // survived a rebuild.
    m_renamed = tree->indexFromItem(node);
    m_textBeforeEdit = node->text(0);
    m_inEdit = true;
    tree->editItem(node, 0);
}

void GCStruCommands::endRename()
{
    m_inEdit = false;
    QTreeWidget *tree = m_window->tvGCStru;
    // The node may have gone with a rebuild of the tree meanwhile.
    if (QTreeWidgetItem *node = m_renamed.isValid() ? tree->itemFromIndex(m_renamed) : nullptr) {
        // Signals are blocked so that removing the editable flag does not emit itemChanged.
        const QSignalBlocker quiet(tree);
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    }
    m_renamed = QPersistentModelIndex();
}

void GCStruCommands::tvGCStruEdited(QTreeWidgetItem *node, const QString &text)
{
    if (!node)
        return;
    // Level 0 is the project itself, whose name is also its file name; level 1 is a unit project;
    // deeper nodes are divisions.
    switch (GCStruLevel(node)) {
    case 0:
        renameProject(node, text);
        break;
    case 1:
        if (auto *unit = dynamic_cast<TDWGCItem *>(GCStruItem(node)))
            unit->SetMC(text);
        break;
    default:
        if (auto *division = dynamic_cast<TFBItem *>(GCStruItem(node)))
            division->SetMC(text);
        break;
    }
    m_window->refreshShownReport();
}

void GCStruCommands::renameProject(QTreeWidgetItem *node, const QString &text)
{
    TDXGCItem *project = m_window->project();
    // Restores the text from before the edit with the tree's signals blocked, so no new rename
    // fires, and then shows the message.
    const auto refuse = [&](const QString &message) {
        const QSignalBlocker quiet(node->treeWidget());
        node->setText(0, m_textBeforeEdit);
        dialogs().information(m_window, message);
    };
    if (!project)
        return;
    // The name becomes a file name: test it before anything is renamed.
    if (text.trimmed().isEmpty())
        return refuse(QStringLiteral("工程名称不能为空。"));
    if (!IsValidProjectName(text))
        return refuse(InvalidProjectNameMessage);
    // A background save still writing under the old name would bring the old file back.
    TXMLSaveThread::WaitForRunning();
    // The file is renamed first. Only after this succeeds do the window, CurGCFile and the
    // project's own names take the new name.
    const Expected<QString> renamed = RenameProject(m_window->catalogueKey(), text, false);
    if (!renamed)
        return refuse(renamed.message());
    const QString newPath = *renamed;
    m_window->setProjectFile(newPath);
    if (!CurGCFile.isEmpty())
        CurGCFile = newPath;
    project->GCInfo().SetGCMC(text);
    project->GCGKList()->SetGCMC(text);
    // A failure to update the catalogue is only reported. The renamed file and the in-memory names
    // stay as they are.
    try {
        if (!DM)
            throw Error(QStringLiteral("数据模块尚未创建。"));
        DM->ddManage.execute(QStringLiteral("Update Manage Set GC_NA=") + jet::quotedSql(text)
            + QStringLiteral(" Where GC_ID=") + QString::number(m_window->catalogueKey()));
    } catch (const std::exception &e) {
        dialogs().information(m_window,
            QStringLiteral("工程文件已改名为“%1”，但工程目录中的名称未能更新：%2")
                .arg(ProjectCaption(newPath), ui::errorMessage(e)));
    }
}

void GCStruCommands::acTVMoveExecute(bool up)
{
    QTreeWidget *tree = m_window->tvGCStru;
    QTreeWidgetItem *node = tree->currentItem();
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent)
        return;
    // Nodes move only among their siblings, and the top node has no parent, so nothing happens for
    // it. Example: the first child moved up gives -1 and is refused.
    const int at = parent->indexOfChild(node);
    const int to = at + (up ? -1 : 1);
    if (to < 0 || to >= parent->childCount())
        return;
    xml::XmlNode *item = GCStruItem(node);
    // The model's list moves first. If the item is neither a unit project nor a division, the view
    // is left unchanged.
    if (auto *unit = dynamic_cast<TDWGCItem *>(item); unit && unit->GetParentList())
        unit->GetParentList()->Move(unit->indexInParent(), unit->indexInParent() + (up ? -1 : 1));
    else if (auto *division = dynamic_cast<TFBItem *>(item); division && division->GetParentList())
        division->GetParentList()->Move(division->indexInParent(), division->indexInParent() + (up ? -1 : 1));
    else
        return;
    const QSignalBlocker quiet(tree);
    // The expanded state is saved before the node is taken out and set again after it is
    // reinserted, with signals blocked throughout.
    const bool open = node->isExpanded();
    parent->takeChild(at);
    parent->insertChild(to, node);
    node->setExpanded(open);
    tree->setCurrentItem(node);
}

void GCStruCommands::acDeleteGCExecute()
{
    QTreeWidget *tree = m_window->tvGCStru;
    QTreeWidgetItem *node = tree->currentItem();
    const int level = GCStruLevel(node);
    // The project node (level 0) cannot be deleted.
    if (!node || level == 0)
        return;
    const QString question
        = level == 1 ? QStringLiteral("是否确定要删除单位工程 ") : QStringLiteral("是否确定要删除分部工程 ");
    if (dialogs().question(m_window, question + QLatin1Char('"') + node->text(0) + QLatin1Char('"'))
        != ui::DialogService::Answer::Yes)
        return;
    xml::XmlNode *item = GCStruItem(node);
    if (auto *unit = dynamic_cast<TDWGCItem *>(item); unit && unit->GetParentList())
        unit->GetParentList()->Delete(unit->indexInParent());
    else if (auto *division = dynamic_cast<TFBItem *>(item); division && division->GetParentList())
        division->GetParentList()->Delete(division->indexInParent());
    else
        return;
    m_pressed = nullptr;
    // The tree selects a neighbour, and the selection handler runs for it.
    delete node;
    if (QTreeWidgetItem *now = tree->currentItem()) {
        // Clearing and then restoring the current item makes the change signal fire even though
        // the neighbour is already current.
        tree->setCurrentItem(nullptr);
        tree->setCurrentItem(now);
    }
}

void GCStruCommands::tvGCStruDragDrop(QTreeWidgetItem *source, QTreeWidgetItem *target)
{
    if (!source || !target || source == target)
        return;
    const int from = GCStruLevel(source);
    const int to = GCStruLevel(target);
    // A drag from or onto the project node moves nothing, and the tree is only rebuilt.
    if (from == 0 || to == 0) {
        rebuild();
        return;
    }
    QTreeWidgetItem *targetNode = target;
    if (from == 1 && to == 2) {
        // A unit project dropped on a division goes to the division's unit project.
        targetNode = target->parent();
        if (targetNode == source)
            return;
    }
    const QString s = source->text(0);
    const QString t = targetNode->text(0);
    QString question;
    if (from == 1)
        question = QStringLiteral("是否确定要将单位工程“%1”移动到单位工程“%2”").arg(s, t);
    else if (GCStruLevel(targetNode) == 1)
        question = QStringLiteral("是否确定要将分部“%1”移动到单位工程“%2”").arg(s, t);
    else
        question = QStringLiteral("是否确定要将分部“%1”移动到分部“%2”").arg(s, t);
    if (dialogs().question(m_window, question) != ui::DialogService::Answer::Yes)
        return;
    xml::XmlNode *sItem = GCStruItem(source);
    xml::XmlNode *tItem = GCStruItem(targetNode);
    auto *sUnit = dynamic_cast<TDWGCItem *>(sItem);
    auto *sDivision = dynamic_cast<TFBItem *>(sItem);
    auto *tUnit = dynamic_cast<TDWGCItem *>(tItem);
    auto *tDivision = dynamic_cast<TFBItem *>(tItem);
    // A unit project dropped on a unit project appends its divisions to the target and is deleted.
    // A division dropped on a unit project is copied to the end of its divisions and deleted. A
    // division dropped on a division appends its bills to the target and is deleted. Other pairs
    // return without a rebuild.
    ChangeBatch batch(sItem);
    if (sUnit && tUnit) {
        tUnit->GetFBList()->AppendFrom(sUnit->GetFBList());
        sUnit->GetParentList()->Delete(sUnit->indexInParent());
    } else if (sDivision && tUnit) {
        auto copy = std::make_unique<TFBItem>(tUnit->document());
        copy->Assign(sDivision);
        tUnit->GetFBList()->Insert(-1, std::move(copy));
        sDivision->GetParentList()->Delete(sDivision->indexInParent());
    } else if (sDivision && tDivision) {
        tDivision->GetQDList()->AppendFrom(sDivision->GetQDList());
        sDivision->GetParentList()->Delete(sDivision->indexInParent());
    } else {
        return;
    }
    rebuild();
}

bool GCStruCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_viewport || watched != m_viewport.data())
        return QObject::eventFilter(watched, event);
    auto *tree = qobject_cast<QTreeWidget *>(m_viewport->parentWidget());
    if (!tree)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The pressed node is kept as the drag source, because the drop event gives only the
        // target position.
        m_pressed = tree->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Only drags that started in this tree are taken.
        if (drag->source() == tree)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() != tree) {
            drop->ignore();
            return true;
        }
        // The model changes and the tree is rebuilt here; the view moves no node itself.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        // The target is the node under the drop point, which may be nil. tvGCStruDragDrop returns
        // at once for a nil node or for a drop on the source itself.
        QTreeWidgetItem *target = tree->itemAt(drop->position().toPoint());
        ui::runGuarded([&] { tvGCStruDragDrop(m_pressed, target); }, m_window);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jss
