#include "workspace/dialogs/TfrmSetScope.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jss {

namespace {
constexpr int kClientWidth = 256;
constexpr int kClientHeight = 168;
constexpr int kFontPixels = 12;
} // namespace

TfrmSetScope::TfrmSetScope(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetScope"));
    setWindowTitle(QStringLiteral("设置合并相同定额范围"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(kFontPixels);
    setFont(face);

    rgScope = new QGroupBox(this);
    rgScope->setObjectName(QStringLiteral("rgScope"));
    m_items = new QButtonGroup(this);
    auto *items = new QVBoxLayout(rgScope);
    const QString texts[]
        = { QStringLiteral("合并整个单项工程的项目"), QStringLiteral("合并当前单位工程的项目"),
              QStringLiteral("合并当前分部工程的项目"), QStringLiteral("合并当前选择清单的项目") };
    int id = 0;
    for (const QString &text : texts) {
        auto *item = new QRadioButton(text, rgScope);
        item->setObjectName(QStringLiteral("rbScope%1").arg(id));
        m_items->addButton(item, id++);
        items->addWidget(item);
    }
    setItemIndex(0);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgScope, 1);
    layout->addLayout(buttons);
    setFixedSize(kClientWidth, kClientHeight);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmSetScope::itemIndex() const
{
    return qMax(0, m_items->checkedId());
}

void TfrmSetScope::setItemIndex(int index)
{
    if (QAbstractButton *item = m_items->button(index))
        item->setChecked(true);
}

bool SelectMergeScope(int &scope, QWidget *parent)
{
    TfrmSetScope dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    scope = dialog.scope();
    return true;
}

} // namespace jss
