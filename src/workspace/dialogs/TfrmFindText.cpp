#include "workspace/dialogs/TfrmFindText.h"

#include "platform/ui/GridFind.h"
#include "platform/ui/StringGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jss {

namespace {

QButtonGroup *radioGroup(QWidget *parent, QVBoxLayout *layout, const char *name, const QStringList &items)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], parent);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

TfrmFindText::TfrmFindText(ui::StringGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("frmFindText"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtFintText"));
    m_case = new QCheckBox(QStringLiteral("大小写敏感"), this);
    m_case->setObjectName(QStringLiteral("cbCase"));
    m_full = new QCheckBox(QStringLiteral("完全匹配"), this);
    m_full->setObjectName(QStringLiteral("cbFull"));
    m_wildcards = new QCheckBox(QStringLiteral("通配符(*,?)"), this);
    m_wildcards->setObjectName(QStringLiteral("cbRegular"));

    auto *direction = new QGroupBox(QStringLiteral("方向"), this);
    direction->setObjectName(QStringLiteral("rgDirection"));
    m_direction = radioGroup(direction, new QVBoxLayout(direction), "rgDirectionButtons",
        { QStringLiteral("从上到下"), QStringLiteral("从左到右") });
    auto *scope = new QGroupBox(QStringLiteral("范围"), this);
    scope->setObjectName(QStringLiteral("rgScope"));
    m_scope = radioGroup(scope, new QVBoxLayout(scope), "rgScopeButtons",
        { QStringLiteral("所有单元格"), QStringLiteral("当前列"), QStringLiteral("当前行") });

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmFindText::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    const auto restart = [this] { m_newSearch = true; };
    connect(m_text, &QLineEdit::textChanged, this, restart);
    for (QCheckBox *box : { m_case, m_full, m_wildcards })
        connect(box, &QCheckBox::toggled, this, restart);
    connect(m_direction, &QButtonGroup::idToggled, this, restart);
    connect(m_scope, &QButtonGroup::idToggled, this, restart);

    auto *text = new QFormLayout;
    text->addRow(QStringLiteral("查找文本："), m_text);
    auto *options = new QHBoxLayout;
    options->addWidget(m_case);
    options->addWidget(m_full);
    options->addWidget(m_wildcards);
    auto *groups = new QHBoxLayout;
    groups->addWidget(direction);
    groups->addWidget(scope);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addLayout(options);
    layout->addLayout(groups);
    layout->addLayout(buttons);
}

void TfrmFindText::btnOKClick()
{
    if (!m_grid)
        return;
    if (m_newSearch) {
        ui::GridFindOptions options;
        options.caseSensitive = m_case->isChecked();
        options.wholeCell = m_full->isChecked();
        options.wildcards = m_wildcards->isChecked();
        options.leftToRight = m_direction->checkedId() == 1;
        const int scope = m_scope->checkedId();
        options.scope = scope == 1 ? ui::GridFindOptions::Scope::CurrentColumn
            : scope == 2           ? ui::GridFindOptions::Scope::CurrentRow
                                   : ui::GridFindOptions::Scope::AllCells;
        m_newSearch = false;
        (void)m_grid->findFirst(m_text->text(), options);
    } else {
        (void)m_grid->findNext();
    }
}

TfrmFindText *ShowFindText(ui::StringGrid *grid)
{
    auto *window = new TfrmFindText(grid, grid ? grid->window() : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    return window;
}

} // namespace jss
