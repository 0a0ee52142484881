#include "workspace/dialogs/TfrmSetGridInfo.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"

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
#include <climits>

namespace jss {

namespace {

constexpr int kPropRole = Qt::UserRole + 1;

QSpinBox *unlimitedSpin(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(INT_MIN, INT_MAX);
    return spin;
}

} // namespace

TfrmSetGridInfo::TfrmSetGridInfo(ui::StringGrid &grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("frmSetGridInfo"));
    setWindowTitle(QStringLiteral("表格设置"));

    auto *gridBox = new QGroupBox(QStringLiteral("表格信息"), this);
    gridBox->setObjectName(QStringLiteral("gbGridInfo"));
    m_tree = new QTreeWidget(gridBox);
    m_tree->setObjectName(QStringLiteral("tvGridInfo"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    auto *treeButtons = new QHBoxLayout;
    const auto flat = [&](const char *name, const QString &caption, void (TfrmSetGridInfo::*run)()) {
        auto *b = new QPushButton(caption, gridBox);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        treeButtons->addWidget(b);
    };
    flat("sbAdd", QStringLiteral("增加"), &TfrmSetGridInfo::sbAddClick);
    flat("sbDel", QStringLiteral("删除"), &TfrmSetGridInfo::sbDelClick);
    flat("sbUp", QStringLiteral("上移"), &TfrmSetGridInfo::sbUpClick);
    flat("sbDown", QStringLiteral("下移"), &TfrmSetGridInfo::sbDownClick);
    flat("sbSelectAll", QStringLiteral("全选"), &TfrmSetGridInfo::sbSelectAllClick);
    flat("sbDeSelect", QStringLiteral("反选"), &TfrmSetGridInfo::sbDeSelectClick);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(m_tree, 1);
    gridLayout->addLayout(treeButtons);

    auto *colBox = new QGroupBox(QStringLiteral("列信息"), this);
    colBox->setObjectName(QStringLiteral("gbColInfo"));
    m_caption = new QLineEdit(colBox);
    m_caption->setObjectName(QStringLiteral("edtColName"));
    m_alignment = new QComboBox(colBox);
    m_alignment->setObjectName(QStringLiteral("cmbAlignment"));
    m_alignment->addItems({ QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中") });
    m_width = unlimitedSpin(colBox, "seColWidth");
    m_decimal = unlimitedSpin(colBox, "seDecimal");
    m_attrName = new QLineEdit(colBox);
    m_attrName->setObjectName(QStringLiteral("edtColxmlAttrName"));
    m_colId = new QLineEdit(colBox);
    m_colId->setObjectName(QStringLiteral("edtColID"));
    m_show = new QCheckBox(QStringLiteral("显示"), colBox);
    m_show->setObjectName(QStringLiteral("cbShow"));
    m_canEdit = new QCheckBox(QStringLiteral("可编辑"), colBox);
    m_canEdit->setObjectName(QStringLiteral("cbCanEdit"));
    m_total = new QCheckBox(QStringLiteral("统计列"), colBox);
    m_total->setObjectName(QStringLiteral("cbTotalCol"));
    auto *form = new QFormLayout(colBox);
    form->addRow(QStringLiteral("名称:"), m_caption);
    form->addRow(QStringLiteral("对齐方式:"), m_alignment);
    form->addRow(QStringLiteral("宽度:"), m_width);
    form->addRow(QStringLiteral("保留小数位:"), m_decimal);
    form->addRow(QStringLiteral("对应变量:"), m_attrName);
    form->addRow(QStringLiteral("列标识:"), m_colId);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_show);
    checks->addWidget(m_canEdit);
    checks->addWidget(m_total);
    form->addRow(checks);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmSetGridInfo::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *panes = new QHBoxLayout;
    panes->addWidget(gridBox, 1);
    panes->addWidget(colBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    for (int c = 0; c < grid.columnCount(); ++c) {
        if (const TGridColProp *p = gridColProp(grid, c)) {
            auto copy = std::make_unique<TGridColProp>();
            copy->Assign(p);
            addNode(std::move(copy));
        }
    }

    const auto changed = [this] {
        if (m_updating && m_tree->currentItem()) {
            storeFields();
            showNode();
        }
    };
    for (QLineEdit *e : { m_caption, m_attrName, m_colId })
        connect(e, &QLineEdit::textChanged, this, changed);
    for (QSpinBox *s : { m_width, m_decimal })
        connect(s, &QSpinBox::valueChanged, this, changed);
    connect(m_alignment, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox *b : { m_show, m_canEdit, m_total })
        connect(b, &QCheckBox::clicked, this, changed);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        m_updating = false;
        showNode();
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        TGridColProp *p = propOf(item);
        if (!p || !m_updating || p->Showed == (item->checkState(0) == Qt::Checked))
            return;
        p->Showed = item->checkState(0) == Qt::Checked;
        showNode();
    });
    m_updating = true;
}

TfrmSetGridInfo::~TfrmSetGridInfo() = default;

TGridColProp *TfrmSetGridInfo::propOf(QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<TGridColProp *>(item->data(0, kPropRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem *TfrmSetGridInfo::addNode(std::unique_ptr<TGridColProp> prop)
{
    const bool updating = std::exchange(m_updating, false);
    auto *item = new QTreeWidgetItem(m_tree);
    item->setText(0, prop->Caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, prop->Showed ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kPropRole, QVariant::fromValue(quintptr(prop.get())));
    m_props.push_back(std::move(prop));
    m_updating = updating;
    return item;
}

void TfrmSetGridInfo::showNode()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const TGridColProp *p = propOf(item);
    if (!p)
        return;
    m_updating = false;
    m_caption->setText(p->Caption);
    m_alignment->setCurrentIndex(std::clamp(p->Alignment, 0, 2));
    m_width->setValue(p->ColWidth);
    m_attrName->setText(p->xmlAttrName);
    m_canEdit->setChecked(p->CanEdit);
    m_show->setChecked(p->Showed);
    m_total->setChecked(p->IsSum);
    m_decimal->setValue(p->Decimal);
    m_colId->setText(p->ColID);
    item->setCheckState(0, p->Showed ? Qt::Checked : Qt::Unchecked);
    item->setText(0, p->Caption);
    m_updating = true;
}

void TfrmSetGridInfo::storeFields()
{
    TGridColProp *p = propOf(m_tree->currentItem());
    if (!p)
        return;
    p->Caption = m_caption->text();
    p->ColWidth = m_width->value();
    p->Alignment = m_alignment->currentIndex();
    p->xmlAttrName = m_attrName->text();
    p->CanEdit = m_canEdit->isChecked();
    p->Showed = m_show->isChecked();
    p->Decimal = m_decimal->value();
    p->IsSum = m_total->isChecked();
    p->ColID = m_colId->text();
}

void TfrmSetGridInfo::sbAddClick()
{
    auto prop = std::make_unique<TGridColProp>();
    prop->Caption = QStringLiteral("新列");
    prop->Showed = true;
    addNode(std::move(prop));
}

void TfrmSetGridInfo::sbDelClick()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    ui::DialogService &dialogs = ui::DialogService::instance();
    if (!item) {
        dialogs.information(this, QStringLiteral("请选择一个节点!"));
        return;
    }
    if (dialogs.question(this, QStringLiteral("是否确定要删除当前选择的列?"))
        != ui::DialogService::Answer::Yes)
        return;
    const TGridColProp *p = propOf(item);
    m_updating = false;
    delete item;
    std::erase_if(m_props, [p](const auto &owned) { return owned.get() == p; });
    m_updating = true;
    showNode();
}

void TfrmSetGridInfo::moveSelected(int to)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    m_updating = false;
    m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item));
    m_tree->insertTopLevelItem(to, item);
    m_tree->setCurrentItem(item);
    m_updating = true;
    showNode();
}

void TfrmSetGridInfo::sbUpClick()
{
    const int at = m_tree->indexOfTopLevelItem(m_tree->currentItem());
    if (at > 0)
        moveSelected(at - 1);
}

void TfrmSetGridInfo::sbDownClick()
{
    const int at = m_tree->indexOfTopLevelItem(m_tree->currentItem());
    if (at < 0)
        return;
    moveSelected(at + 1 < m_tree->topLevelItemCount() ? at + 1 : 0);
}

void TfrmSetGridInfo::sbSelectAllClick()
{
    m_updating = false;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        propOf(item)->Showed = true;
        item->setCheckState(0, Qt::Checked);
    }
    m_updating = true;
    showNode();
}

void TfrmSetGridInfo::sbDeSelectClick()
{
    m_updating = false;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        TGridColProp *p = propOf(item);
        p->Showed = !p->Showed;
        item->setCheckState(0, p->Showed ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = true;
    showNode();
}

void TfrmSetGridInfo::btnOKClick()
{
    if (m_updating)
        storeFields();
    accept();
}

void TfrmSetGridInfo::applyToGrid()
{
    const int n = m_tree->topLevelItemCount();
    m_grid.beginUpdate();
    m_grid.unhideAllColumns();
    m_grid.setColumnCount(n);
    for (int i = 0; i < n; ++i) {
        TGridColProp *column = gridColProp(m_grid, i);
        if (!column) {
            auto created = std::make_shared<TGridColProp>();
            column = created.get();
            m_grid.setCellObject(i, 0, created);
        }
        column->Assign(propOf(m_tree->topLevelItem(i)));
    }
    m_grid.endUpdate();
    ApplyGridColProps(m_grid);
}

bool EditGridColumns(ui::StringGrid &grid, QWidget *parent)
{
    TfrmSetGridInfo dialog(grid, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.applyToGrid();
    return true;
}

} // namespace jss
