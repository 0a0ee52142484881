/*
 * Connects the calculation sheet's window actions (move, add, insert, delete, add sub-item, copy,
 * paste, cut, expand or collapse all, save as bill quantity) to handlers that run inside
 * ui::runGuarded with the window. It also builds the toolbar buttons, the context menu with its
 * bracket submenu, and the sheet's editor-menu, column-entry and row-drop hooks. Most handlers map
 * the focused or selected tree nodes to model items through itemOf and call an edit function. They
 * then refresh the sheet, so its rows are rebuilt from the changed model.
 */
#include "workspace/sheet/QDSheetCommands.h"

#include "model/file/NodeStream.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "services/clipboard/ClipBoard.h"
#include "workspace/WindowActions.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetEdits.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace jss {

namespace {

// One entry of the bracket submenu: its action's object name and caption. The caption without ".."
// is the text mniBracketClick inserts.
struct Bracket
{
    const char *name;
    const char *caption;
};

// The order here is the order of the submenu.
constexpr Bracket kBrackets[] = {
    { "mniBracket", "(..)" },
    { "N19", "[..]" },
    { "N20", "{..}" },
    { "N21", "平方(..)" },
    { "N22", "平方根(..)" },
    { "N23", "绝对值(..)" },
    { "N24", "取整(..)" },
    { "N25", "正弦(..)" },
    { "N26", "余弦(..)" },
    { "N27", "反正切(..)" },
};

} // namespace

QDSheetCommands::QDSheetCommands(QWidget *window, QDSheet *sheet, QWidget *toolBar)
    : QObject(window)
    , m_window(window)
    , m_sheet(sheet)
{
    acUpDE = windowAction(window, "acUpDE", QStringLiteral("上移"));
    acDownDE = windowAction(window, "acDownDE", QStringLiteral("下移"));
    acAddDE = windowAction(window, "acAddDE", QStringLiteral("增加项目"));
    acInsertDE = windowAction(window, "acInsertDE", QStringLiteral("插入项目"));
    acDeleteDE = windowAction(window, "acDeleteDE", QStringLiteral("删除项目"));
    acAddZXM = windowAction(window, "acAddZXM", QStringLiteral("增加子项"));
    acCopyDE = windowAction(window, "acCopyDE", QStringLiteral("复制项目"));
    acPasteDE = windowAction(window, "acPasteDE", QStringLiteral("粘贴项目"));
    acCutDE = windowAction(window, "acCutDE", QStringLiteral("剪切项目"));
    acQDFullExpand = windowAction(window, "acQDFullExpand", QStringLiteral("全部展开"));
    acQDFullCollapse = windowAction(window, "acQDFullCollapse", QStringLiteral("全部收缩"));
    acSaveQDSL = windowAction(window, "acSaveQDSL", QStringLiteral("存为清单工程量"));
    acMergeSameDE = windowAction(window, "acMergeSameDE", QStringLiteral("合并相同项..."));
    acSetGCLGridInfo = windowAction(window, "acSetGCLGridInfo", QStringLiteral("表格设置..."));

    // Copies the handler f into the connection and runs it through ui::runGuarded, so every action
    // below is handled the same way.
    const auto on = [this](QAction *a, auto f) {
        connect(a, &QAction::triggered, this, [this, f] { ui::runGuarded(f, m_window); });
    };
    on(acUpDE, [this] { acUpDEExecute(true); });
    on(acDownDE, [this] { acUpDEExecute(false); });
    on(acAddDE, [this] { acAddDEExecute(false); });
    on(acInsertDE, [this] { acAddDEExecute(true); });
    on(acDeleteDE, [this] { acDeleteDEExecute(); });
    on(acAddZXM, [this] { acAddZXMExecute(); });
    on(acCopyDE, [this] { acCopyDEExecute(); });
    on(acPasteDE, [this] { acPasteDEExecute(); });
    on(acCutDE, [this] { acCutDEExecute(); });
    on(acQDFullExpand, [this] { acFullExpandExecute(true); });
    on(acQDFullCollapse, [this] { acFullExpandExecute(false); });
    on(acSaveQDSL, [this] { acSaveQDSLExecute(); });

    // With no toolbar widget no buttons are made; the actions still work from the menu and the
    // window.
    if (toolBar) {
        auto *row = new QHBoxLayout(toolBar);
        row->setContentsMargins(2, 1, 2, 1);
        row->setSpacing(1);
        const std::pair<const char *, QAction *> buttons[] = { { "SpeedButton6", acUpDE },
            { "SpeedButton8", acDownDE }, { "SpeedButton5", acAddDE }, { "SpeedButton59", acInsertDE },
            { "SpeedButton11", acDeleteDE }, { "SpeedButton69", acAddZXM }, { "SpeedButton1", acCopyDE },
            { "SpeedButton14", acPasteDE }, { "SpeedButton15", acCutDE }, { "SpeedButton67", acQDFullExpand },
            { "SpeedButton68", acQDFullCollapse } };
        for (const auto &[name, a] : buttons)
            row->addWidget(actionButton(toolBar, name, a));
        row->addStretch(1);
    }

    // Parented to the sheet, so Qt deletes the menu with it.
    pmGCL = new QMenu(sheet);
    pmGCL->setObjectName(QStringLiteral("pmGCL"));
    pmGCL->addAction(acCopyDE);
    pmGCL->addAction(acPasteDE);
    pmGCL->addAction(acCutDE);
    pmGCL->addSeparator();
    pmGCL->addAction(acSaveQDSL);
    pmGCL->addAction(acMergeSameDE);
    bracketMenu = pmGCL->addMenu(QStringLiteral("套用(..)"));
    bracketMenu->setObjectName(QStringLiteral("mniBracketMenu"));
    for (const Bracket &b : kBrackets) {
        QAction *item = bracketMenu->addAction(QString::fromUtf8(b.caption));
        item->setObjectName(QString::fromLatin1(b.name));
        // The caption is read from the action when it is clicked and passed on as the bracket to
        // insert.
        connect(item, &QAction::triggered, this,
            [this, item] { ui::runGuarded([&] { mniBracketClick(item->text()); }, m_window); });
    }
    pmGCL->addAction(acSetGCLGridInfo);
    acSetGCLGridInfo->setVisible(false);
    sheet->setContextMenuPolicy(Qt::CustomContextMenu);
    // pmGCLPopup runs first so the save action's visibility matches the focused row; the position
    // comes in viewport coordinates and is mapped to the screen.
    connect(sheet, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmGCLPopup();
        pmGCL->popup(m_sheet->viewport()->mapToGlobal(at));
    });
    // Inside a name or formula cell the editor's own menu offers the brackets, which work on
    // the text being edited.
    sheet->onEditorMenu = [this](QMenu &menu) {
        // The focused column's ID is compared ignoring case; in any other column the editor's menu
        // is left as it is.
        const QString column = m_sheet->columnId(m_sheet->focusedColumn());
        if (column.compare(QLatin1String("mc"), Qt::CaseInsensitive) != 0)
            return;
        menu.addSeparator();
        menu.addMenu(bracketMenu);
    };
    connect(sheet, &ui::TreeList::columnEntered, this, [this](int col) { dxtlQDChangeColumn(col); });
    // A drop runs guarded like the actions, since the drop edits the model.
    sheet->onDropRow = [this](ui::TreeNodeId source, ui::TreeNodeId target) {
        ui::runGuarded([&] { dxtlQDDragDrop(source, target); }, m_window);
    };
}

// Nodes without a model item are skipped, so the result can be shorter than the selection; the
// order is that of selectedNodes.
std::vector<xml::XmlNode *> QDSheetCommands::selectedItems() const
{
    std::vector<xml::XmlNode *> items;
    for (ui::TreeNodeId id : m_sheet->selectedNodes())
        if (xml::XmlNode *item = m_sheet->itemOf(id))
            items.push_back(item);
    return items;
}

// The sheet refreshes only when MoveItem reports a move.
void QDSheetCommands::acUpDEExecute(bool up)
{
    xml::XmlNode *item = m_sheet->itemOf(m_sheet->focusedNode());
    if (item && MoveItem(item, up))
        m_sheet->refresh();
}

// An empty sheet has no row to add beside, so a bill is added straight to the division's list. The
// refresh must come before nodeOf, because the new item has no node until the rows are rebuilt.
void QDSheetCommands::acAddDEExecute(bool before)
{
    if (m_sheet->nodeCount() == 0) {
        TQDList *bills = m_sheet->bills();
        if (!bills)
            return;
        xml::XmlNode *made = bills->Add();
        m_sheet->refresh();
        m_sheet->setFocusedNode(m_sheet->nodeOf(made));
        return;
    }
    xml::XmlNode *item = m_sheet->itemOf(m_sheet->focusedNode());
    if (item && AddSibling(item, before))
        m_sheet->refresh();
}

void QDSheetCommands::acAddZXMExecute()
{
    const ui::TreeNodeId focused = m_sheet->focusedNode();
    // The thrown Error is raised inside runGuarded, which receives it with the window.
    if (focused == ui::NoNode)
        throw Error(QStringLiteral("请先增加清单项目后，再添加定额子项！"));
    if (AddChildItem(m_sheet->itemOf(focused)))
        m_sheet->refresh();
}

// Removes the whole selection, not only the focused row, then refreshes so no row refers to a
// removed item.
void QDSheetCommands::removeSelection()
{
    RemoveItems(m_sheet->division(), selectedItems());
    m_sheet->refresh();
}

void QDSheetCommands::acDeleteDEExecute()
{
    // The confirmation is asked only when some node is focused, yet the deletion covers the whole
    // selection.
    if (m_sheet->focusedNode() == ui::NoNode)
        return;
    if (ui::DialogService::instance().question(m_window, QStringLiteral("是否确定删除当前项目?"))
        != ui::DialogService::Answer::Yes)
        return;
    removeSelection();
}

void QDSheetCommands::acCutDEExecute()
{
    if (selectedItems().empty())
        return;
    // Copying comes first so the items are on the clipboard before they are removed.
    acCopyDEExecute();
    removeSelection();
}

void QDSheetCommands::acCopyDEExecute()
{
    // A null container leaves the clipboard untouched.
    const std::unique_ptr<TQNXmlNode> container = CopyContainer(TopmostItems(selectedItems()));
    if (container)
        ElementToClipboard(*container, CF_JSS_DE);
}

void QDSheetCommands::acPasteDEExecute()
{
    TFBItem *division = m_sheet->division();
    if (!division)
        return;
    // The result carries either the container or an error kind with a message.
    const Expected<std::unique_ptr<TQNXmlNode>> container = ClipboardElement(CF_JSS_DE, division->document());
    ui::DialogService &dialogs = ui::DialogService::instance();
    if (!container) {
        // Nothing of ours on the clipboard is no error; damaged data are told.
        if (container.kind() != ErrorKind::NotFound)
            dialogs.information(m_window, container.message());
        return;
    }
    // The focused row's item, possibly null, is passed as the place to paste; a failure is shown
    // and the sheet is not refreshed.
    const auto made = PasteContainer(division, **container, m_sheet->itemOf(m_sheet->focusedNode()));
    if (!made) {
        dialogs.information(m_window, made.message());
        return;
    }
    m_sheet->refresh();
}

void QDSheetCommands::acFullExpandExecute(bool expanded)
{
    // Sets the stored expanded state of the division's rows; the refresh then shows them all
    // expanded or collapsed.
    SetAllExpanded(m_sheet->division(), expanded);
    m_sheet->refresh();
}

void QDSheetCommands::acSaveQDSLExecute()
{
    // Only a quota item row can be saved this way; any other row, or no focus, does nothing.
    if (auto *quota = nodeCast<TDEItem>(m_sheet->itemOf(m_sheet->focusedNode()))) {
        quota->SaveAsQDSL();
        m_sheet->refresh();
    }
}

void QDSheetCommands::dxtlQDDragDrop(ui::TreeNodeId source, ui::TreeNodeId target)
{
    xml::XmlNode *s = m_sheet->itemOf(source);
    xml::XmlNode *t = m_sheet->itemOf(target);
    // Both ends of the drop must map to items, or nothing changes.
    if (!s || !t)
        return;
    xml::XmlNode *made = DropItem(s, t);
    m_sheet->refresh();
    // The refresh comes first, so the new item has a node to focus.
    if (made)
        m_sheet->setFocusedNode(m_sheet->nodeOf(made));
}

// Works only while a cell editor is open in the "mc" column. For example, caption "[..]" inserts
// "[]": with caret 3 in "abcde" the text becomes "abc[]de" and the caret moves to 3 + 2 − 1 = 4,
// between the brackets.
void QDSheetCommands::mniBracketClick(const QString &caption)
{
    const int col = m_sheet->focusedColumn();
    if (m_sheet->columnId(col).compare(QLatin1String("mc"), Qt::CaseInsensitive) != 0
        || !m_sheet->hasCellEditor())
        return;
    QString insertion = caption;
    insertion.remove(QStringLiteral(".."));
    const int caret = m_sheet->editorCaret();
    QString text = m_sheet->editorText();
    // qBound keeps an out-of-range caret within 0 and the text length.
    text.insert(qBound(0, caret, int(text.size())), insertion);
    const ui::TreeNodeId node = m_sheet->focusedNode();
    // The new text goes to the editor and the cell, is marked modified and is committed through
    // CommitQDCell before the refresh.
    m_sheet->setEditorText(text);
    m_sheet->setCellText(node, col, text);
    m_sheet->setEditorModified(true);
    CommitQDCell(*m_sheet, node);
    m_sheet->setEditorCaret(caret + int(insertion.size()) - 1);
    m_sheet->refresh();
}

void QDSheetCommands::pmGCLPopup()
{
    // Called just before the menu opens: the save action shows only on a quota item row.
    acSaveQDSL->setVisible(nodeCast<TDEItem>(m_sheet->itemOf(m_sheet->focusedNode())) != nullptr);
}

void QDSheetCommands::dxtlQDChangeColumn(int col)
{
    const QString id = m_sheet->columnId(col);
    // Entering the "dw" column fills its pick list from UnitList; "dek" fills from
    // quotaLibraryNames only when that function is set.
    if (id.compare(QLatin1String("dw"), Qt::CaseInsensitive) == 0)
        m_sheet->setPickListItems(col, UnitList);
    else if (id.compare(QLatin1String("dek"), Qt::CaseInsensitive) == 0 && quotaLibraryNames)
        m_sheet->setPickListItems(col, quotaLibraryNames());
}

} // namespace jss
