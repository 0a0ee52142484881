/*
 * Edits the column properties of a StringGrid or a TreeList on copies, and writes them back only
 * after OK. loadColumns copies each column's TGridColProp into a ColumnNode. Edits to any field go
 * through storeFields into the current node's copy, and applyTo rebuilds the target's columns from
 * those copies, clamped to the spin box ranges. Two flags coordinate the signals: m_showing mutes
 * the itemChanged handler while code sets a node's tick or text, and m_updating stops storeFields
 * while showNode is filling the fields. Cancel simply drops the copies.
 */
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/DialogLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace jss {

namespace {

// A node of the column list owns the copy of its column's properties.
class ColumnNode : public QTreeWidgetItem
{
public:
    // The node is checkable but not editable, so its text changes only through the name field, via
    // storeFields and showNode.
    explicit ColumnNode(std::shared_ptr<TGridColProp> props)
        : props(std::move(props))
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    std::shared_ptr<TGridColProp> props;
};

// The static_cast relies on every top-level item being a ColumnNode. This holds because addNode is
// the only place items are inserted. An out-of-range index yields null, which columnProps checks.
ColumnNode *nodeAt(const QTreeWidget *tree, int index)
{
    return static_cast<ColumnNode *>(tree->topLevelItem(index));
}

// Assign fills a fresh object, so edits in the dialog never touch the grid's own properties until
// applyTo.
std::shared_ptr<TGridColProp> copyOf(const TGridColProp &p)
{
    auto copy = std::make_shared<TGridColProp>();
    copy->Assign(&p);
    return copy;
}

// A copy as the grid takes it: width and decimals within what a column can show, whatever a
// stored layout held.
std::shared_ptr<TGridColProp> appliedCopy(const TGridColProp &p)
{
    // For example, a stored width above MaxColWidth becomes MaxColWidth. These limits are the same
    // ranges set on seColWidth and seDecimal.
    auto copy = copyOf(p);
    copy->ColWidth = std::clamp(copy->ColWidth, 0, TfrmSetGridInfo::MaxColWidth);
    copy->Decimal = std::clamp(copy->Decimal, TfrmSetGridInfo::MinDecimal, TfrmSetGridInfo::MaxDecimal);
    return copy;
}

QPushButton *flatButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmSetGridInfo::TfrmSetGridInfo(QColor selectedNodeColor, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetGridInfo"));
    setWindowTitle(QStringLiteral("表格设置"));
    setFont(songFont(12));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(buildColumnList(), 1);
    top->addWidget(buildColumnFields());
    layout->addLayout(top);
    layout->addLayout(okCancelRow(this, btnOK, btnCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // An invalid colour keeps the tree's default selection look.
    if (selectedNodeColor.isValid())
        tvGridInfo->setStyleSheet(
            QStringLiteral("QTreeWidget::item:selected { background: %1; color: black; }")
                .arg(selectedNodeColor.name()));

    // This calls the accept override, which stores the fields one last time before closing.
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { accept(); }, this); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbAdd, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { addColumn(); }, this); });
    connect(sbDel, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { deleteColumn(); }, this); });
    connect(sbUp, &QPushButton::clicked, this, [this] { moveUp(); });
    connect(sbDown, &QPushButton::clicked, this, [this] { moveDown(); });
    connect(sbSelectAll, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(sbDeSelect, &QPushButton::clicked, this, [this] { invertShown(); });
    // Each change of selection refills the fields from the newly current node's copy.
    connect(tvGridInfo, &QTreeWidget::currentItemChanged, this, [this] { showNode(); });
    connect(tvGridInfo, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (m_showing)
            return;
        // A click on the tick box: the column is shown exactly when ticked.
        auto *node = static_cast<ColumnNode *>(item);
        node->props->Showed = node->checkState(0) == Qt::Checked;
        if (node == tvGridInfo->currentItem())
            showNode();
    });
    // Every field signal stores all fields at once. During showNode, m_updating is false, so each
    // setText or setValue there returns early instead of writing a half-filled form into the
    // props.
    auto store = [this] { storeFields(); };
    connect(edtColName, &QLineEdit::textChanged, this, store);
    connect(edtColxmlAttrName, &QLineEdit::textChanged, this, store);
    connect(edtColID, &QLineEdit::textChanged, this, store);
    connect(seColWidth, &QSpinBox::valueChanged, this, store);
    connect(seDecimal, &QSpinBox::valueChanged, this, store);
    connect(cmbAlignment, &QComboBox::currentIndexChanged, this, store);
    // clicked is used rather than toggled because it fires only on user clicks, not on the
    // setChecked calls in showNode.
    connect(cbShow, &QCheckBox::clicked, this, store);
    connect(cbCanEdit, &QCheckBox::clicked, this, store);
    connect(cbTotalCol, &QCheckBox::clicked, this, store);
}

TfrmSetGridInfo::~TfrmSetGridInfo() = default;

QWidget *TfrmSetGridInfo::buildColumnList()
{
    auto *group = new QGroupBox(QStringLiteral("表格信息"), this);
    group->setObjectName(QStringLiteral("gbGridInfo"));
    auto *layout = new QVBoxLayout(group);
    tvGridInfo = new QTreeWidget(group);
    tvGridInfo->setObjectName(QStringLiteral("tvGridInfo"));
    tvGridInfo->setHeaderHidden(true);
    tvGridInfo->setRootIsDecorated(false);
    tvGridInfo->setMinimumSize(200, 300);
    layout->addWidget(tvGridInfo);
    auto *row1 = new QHBoxLayout;
    sbAdd = flatButton(QStringLiteral("增加"), QStringLiteral("sbAdd"), group);
    sbDel = flatButton(QStringLiteral("删除"), QStringLiteral("sbDel"), group);
    sbUp = flatButton(QStringLiteral("上移"), QStringLiteral("sbUp"), group);
    sbDown = flatButton(QStringLiteral("下移"), QStringLiteral("sbDown"), group);
    for (QPushButton *b : { sbAdd, sbDel, sbUp, sbDown })
        row1->addWidget(b);
    layout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    sbSelectAll = flatButton(QStringLiteral("全选"), QStringLiteral("sbSelectAll"), group);
    sbDeSelect = flatButton(QStringLiteral("反选"), QStringLiteral("sbDeSelect"), group);
    row2->addWidget(sbSelectAll);
    row2->addWidget(sbDeSelect);
    row2->addStretch(1);
    layout->addLayout(row2);
    return group;
}

QWidget *TfrmSetGridInfo::buildColumnFields()
{
    auto *group = new QGroupBox(QStringLiteral("列信息"), this);
    group->setObjectName(QStringLiteral("gbColInfo"));
    auto *form = new QFormLayout(group);
    edtColName = new QLineEdit(group);
    edtColName->setObjectName(QStringLiteral("edtColName"));
    cmbAlignment = new QComboBox(group);
    cmbAlignment->setObjectName(QStringLiteral("cmbAlignment"));
    cmbAlignment->addItems({ QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中") });
    seColWidth = new QSpinBox(group);
    seColWidth->setObjectName(QStringLiteral("seColWidth"));
    seColWidth->setRange(0, MaxColWidth);
    seDecimal = new QSpinBox(group);
    seDecimal->setObjectName(QStringLiteral("seDecimal"));
    seDecimal->setRange(MinDecimal, MaxDecimal);
    edtColxmlAttrName = new QLineEdit(group);
    edtColxmlAttrName->setObjectName(QStringLiteral("edtColxmlAttrName"));
    edtColID = new QLineEdit(group);
    edtColID->setObjectName(QStringLiteral("edtColID"));
    cbShow = new QCheckBox(QStringLiteral("显示"), group);
    cbShow->setObjectName(QStringLiteral("cbShow"));
    cbCanEdit = new QCheckBox(QStringLiteral("可编辑"), group);
    cbCanEdit->setObjectName(QStringLiteral("cbCanEdit"));
    cbTotalCol = new QCheckBox(QStringLiteral("统计列"), group);
    cbTotalCol->setObjectName(QStringLiteral("cbTotalCol"));
    form->addRow(QStringLiteral("名称:"), edtColName);
    form->addRow(QStringLiteral("对齐方式:"), cmbAlignment);
    form->addRow(QStringLiteral("宽度:"), seColWidth);
    form->addRow(QStringLiteral("保留小数位:"), seDecimal);
    form->addRow(QStringLiteral("对应变量:"), edtColxmlAttrName);
    form->addRow(QStringLiteral("列标识:"), edtColID);
    form->addRow(cbShow);
    form->addRow(cbCanEdit);
    form->addRow(cbTotalCol);
    return group;
}

// Columns that have no properties object are skipped, so the list can be shorter than the grid.
// applyTo then sets the grid's column count to the list's count.
void TfrmSetGridInfo::loadColumns(const ui::StringGrid &grid)
{
    tvGridInfo->clear();
    for (int c = 0; c < grid.columnCount(); ++c)
        if (const TGridColProp *p = gridColProp(grid, c))
            addNode(copyOf(*p));
}

void TfrmSetGridInfo::loadColumns(const ui::TreeList &list)
{
    tvGridInfo->clear();
    for (int c = 0; c < list.columnCount(); ++c)
        if (const TGridColProp *p = treeColProp(list, c))
            addNode(copyOf(*p));
}

// m_showing keeps the itemChanged handler from treating the initial tick as a user click.
void TfrmSetGridInfo::addNode(std::shared_ptr<TGridColProp> props)
{
    auto *node = new ColumnNode(std::move(props));
    m_showing = true;
    node->setText(0, node->props->Caption);
    node->setCheckState(0, node->props->Showed ? Qt::Checked : Qt::Unchecked);
    tvGridInfo->addTopLevelItem(node);
    m_showing = false;
}

int TfrmSetGridInfo::columnCount() const
{
    return tvGridInfo->topLevelItemCount();
}

TGridColProp *TfrmSetGridInfo::columnProps(int index) const
{
    ColumnNode *node = nodeAt(tvGridInfo, index);
    return node ? node->props.get() : nullptr;
}

TGridColProp *TfrmSetGridInfo::selectedProps() const
{
    auto *node = static_cast<ColumnNode *>(tvGridInfo->currentItem());
    return node ? node->props.get() : nullptr;
}

// m_updating is cleared first, even when there is no current node. storeFields therefore stays off
// until a node has been fully shown.
void TfrmSetGridInfo::showNode()
{
    auto *node = static_cast<ColumnNode *>(tvGridInfo->currentItem());
    m_updating = false;
    if (!node)
        return;
    const TGridColProp &p = *node->props;
    edtColName->setText(p.Caption);
    // An out-of-range alignment gives -1, and storeFields then keeps the stored Alignment.
    cmbAlignment->setCurrentIndex(p.Alignment >= 0 && p.Alignment < cmbAlignment->count() ? p.Alignment : -1);
    seColWidth->setValue(p.ColWidth);
    edtColxmlAttrName->setText(p.xmlAttrName);
    cbCanEdit->setChecked(p.CanEdit);
    cbShow->setChecked(p.Showed);
    cbTotalCol->setChecked(p.IsSum);
    seDecimal->setValue(p.Decimal);
    edtColID->setText(p.ColID);
    // The node's tick and caption follow its props, so an edit to the name field renames the list
    // entry. m_showing stops the handler from reading the tick back.
    m_showing = true;
    node->setCheckState(0, p.Showed ? Qt::Checked : Qt::Unchecked);
    node->setText(0, p.Caption);
    m_showing = false;
    m_updating = true;
}

// After writing, showNode refreshes the node's text and tick and re-enables storing.
void TfrmSetGridInfo::storeFields()
{
    TGridColProp *p = selectedProps();
    if (!p || !m_updating)
        return;
    p->Caption = edtColName->text();
    p->ColWidth = seColWidth->value();
    if (cmbAlignment->currentIndex() >= 0)
        p->Alignment = cmbAlignment->currentIndex();
    p->xmlAttrName = edtColxmlAttrName->text();
    p->CanEdit = cbCanEdit->isChecked();
    p->Showed = cbShow->isChecked();
    p->Decimal = seDecimal->value();
    p->IsSum = cbTotalCol->isChecked();
    p->ColID = edtColID->text();
    showNode();
}

// The new column is appended with default properties apart from its caption. It is not made
// current, so the fields keep showing the previous selection.
void TfrmSetGridInfo::addColumn()
{
    auto props = std::make_shared<TGridColProp>();
    props->Caption = QStringLiteral("新列");
    addNode(std::move(props));
}

void TfrmSetGridInfo::deleteColumn()
{
    QTreeWidgetItem *node = tvGridInfo->currentItem();
    if (!node) {
        ui::DialogService::instance().information(this, QStringLiteral("请选择一个节点!"));
        return;
    }
    if (ui::DialogService::instance().question(this, QStringLiteral("是否确定要删除当前选择的列?"))
        != ui::DialogService::Answer::Yes)
        return;
    // Deleting the item removes it from the tree and releases its props copy. showNode then shows
    // whichever item is now current, or clears the updating flag.
    delete node;
    showNode();
}

// Example: with n = 4, from = 0 and step = -1, to = (0 - 1 + 4) % 4 = 3. After the take, three
// items remain, so inserting at 3 appends and the first column becomes last.
void TfrmSetGridInfo::moveSelected(int step)
{
    QTreeWidgetItem *node = tvGridInfo->currentItem();
    const int n = columnCount();
    if (!node || n < 2)
        return;
    const int from = tvGridInfo->indexOfTopLevelItem(node);
    // Past either end the column goes round to the other end.
    const int to = (from + step + n) % n;
    m_showing = true;
    tvGridInfo->takeTopLevelItem(from);
    tvGridInfo->insertTopLevelItem(to, node);
    m_showing = false;
    // Taking the item out drops it as current. This call restores the selection, and the selection
    // change refills the fields.
    tvGridInfo->setCurrentItem(node);
}

void TfrmSetGridInfo::moveUp()
{
    moveSelected(-1);
}

void TfrmSetGridInfo::moveDown()
{
    moveSelected(1);
}

// Both the props and the tick are set while muted. showNode then brings cbShow into line for the
// current node.
void TfrmSetGridInfo::selectAll()
{
    m_showing = true;
    for (int i = 0; i < columnCount(); ++i) {
        ColumnNode *node = nodeAt(tvGridInfo, i);
        node->props->Showed = true;
        node->setCheckState(0, Qt::Checked);
    }
    m_showing = false;
    showNode();
}

void TfrmSetGridInfo::invertShown()
{
    m_showing = true;
    for (int i = 0; i < columnCount(); ++i) {
        ColumnNode *node = nodeAt(tvGridInfo, i);
        node->props->Showed = !node->props->Showed;
        node->setCheckState(0, node->props->Showed ? Qt::Checked : Qt::Unchecked);
    }
    m_showing = false;
    showNode();
}

void TfrmSetGridInfo::accept()
{
    storeFields();
    QDialog::accept();
}

// The cell object in row 0 of each column holds its props. A column with no object gets a new one,
// which is handed to the grid before the clamped copy is assigned into it.
void TfrmSetGridInfo::applyTo(ui::StringGrid &grid) const
{
    const int n = columnCount();
    grid.beginUpdate();
    grid.unhideAllColumns();
    grid.setColumnCount(n);
    for (int c = 0; c < n; ++c) {
        TGridColProp *target = gridColProp(grid, c);
        if (!target) {
            auto created = std::make_shared<TGridColProp>();
            target = created.get();
            grid.setCellObject(c, 0, std::move(created));
        }
        // columnProps cannot be null here, because c is below columnCount().
        target->Assign(appliedCopy(*columnProps(c)).get());
    }
    grid.endUpdate();
    ApplyGridColProps(grid);
}

// Rows and columns are cleared, then one column is added per node in list order. Pick-list columns
// receive unitList as their items.
void TfrmSetGridInfo::applyTo(ui::TreeList &list, const QStringList &unitList) const
{
    list.beginUpdate();
    list.clear();
    ClearTreeListColumns(list);
    for (int i = 0; i < columnCount(); ++i) {
        const TGridColProp *p = columnProps(i);
        // A memo column stays one: its texts run over several lines.
        const int c = list.addColumn(TreeListColumnKind(p->EditorType));
        if (p->EditorType == TGridColProp::PickList)
            list.setPickListItems(c, unitList);
        list.columnForWrite(c).object = appliedCopy(*p);
    }
    list.endUpdate();
    ApplyTreeListColProps(list);
}

// When cancelled, the grid is not touched and no signal is sent.
bool EditGridColumns(ui::StringGrid &grid, QColor selectedNodeColor, QWidget *parent)
{
    TfrmSetGridInfo dialog(selectedNodeColor, parent);
    dialog.loadColumns(grid);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.applyTo(grid);
    // Whoever opened the dialog (a page's own command or the frame's 表格), the grid's owner
    // fills it again.
    Q_EMIT grid.columnsEdited();
    return true;
}

// Unlike the grid version, this one emits no signal after applying; the caller is told only by the
// return value.
bool EditTreeListColumns(
    ui::TreeList &list, const QStringList &unitList, QColor selectedNodeColor, QWidget *parent)
{
    TfrmSetGridInfo dialog(selectedNodeColor, parent);
    dialog.loadColumns(list);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.applyTo(list, unitList);
    return true;
}

} // namespace jss
