/*
 * A find window for one string grid, held through a QPointer so it notices when the grid is
 * destroyed. Any change to the text, a check box or a radio group sets m_newSearch. The next OK
 * press then calls findFirst with the text and options() and clears the flag. Later presses call
 * findNext, so the grid keeps the search between presses. ShowFindText makes each window free
 * itself on close, and the grid's destroyed signal frees it too.
 */
#include "workspace/dialogs/TfrmFindText.h"

#include "platform/ui/StringGrid.h"
#include "workspace/dialogs/DialogLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jss {

namespace {

// Each radio button's id is its position in the list, and the first one starts checked. options()
// relies on these ids, and the list needs at least one item.
QGroupBox *radioGroup(const QString &title, const QString &name, const QStringList &items,
    QButtonGroup *&group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // This runs before the restart connections exist, and m_newSearch starts true anyway, so the
    // first press searches from scratch.
    group->button(0)->setChecked(true);
    layout->addStretch(1);
    return box;
}

} // namespace

TfrmFindText::TfrmFindText(ui::StringGrid &grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(&grid)
{
    setObjectName(QStringLiteral("frmFindText"));
    setWindowTitle(QStringLiteral("查找"));
    setFont(songFont(12));
    // Stays above other windows so it remains visible while the grid beside it has the focus.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    // Not modal, so the user can keep working in the grid between searches.
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *textRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("查找文本："), this);
    label->setObjectName(QStringLiteral("Label1"));
    edtFintText = new QLineEdit(this);
    edtFintText->setObjectName(QStringLiteral("edtFintText"));
    textRow->addWidget(label);
    textRow->addWidget(edtFintText, 1);
    layout->addLayout(textRow);

    auto *optionRow = new QHBoxLayout;
    cbCase = new QCheckBox(QStringLiteral("大小写敏感"), this);
    cbCase->setObjectName(QStringLiteral("cbCase"));
    cbFull = new QCheckBox(QStringLiteral("完全匹配"), this);
    cbFull->setObjectName(QStringLiteral("cbFull"));
    cbRegular = new QCheckBox(QStringLiteral("通配符(*,?)"), this);
    cbRegular->setObjectName(QStringLiteral("cbRegular"));
    optionRow->addWidget(cbCase);
    optionRow->addWidget(cbFull);
    optionRow->addWidget(cbRegular);
    layout->addLayout(optionRow);

    auto *groups = new QHBoxLayout;
    rgDirection = radioGroup(QStringLiteral("方向"), QStringLiteral("rgDirection"),
        { QStringLiteral("从上到下"), QStringLiteral("从左到右") }, directionGroup, this);
    rgScope = radioGroup(QStringLiteral("范围"), QStringLiteral("rgScope"),
        { QStringLiteral("所有单元格"), QStringLiteral("当前列"), QStringLiteral("当前行") }, scopeGroup,
        this);
    groups->addWidget(rgDirection);
    groups->addWidget(rgScope);
    layout->addLayout(groups);

    layout->addLayout(okCancelRow(this, btnOK, btnCancel));

    // Marks the search to restart; nothing is searched until OK is pressed.
    auto restart = [this] { m_newSearch = true; };
    connect(edtFintText, &QLineEdit::textChanged, this, restart);
    for (QCheckBox *box : { cbCase, cbFull, cbRegular })
        connect(box, &QCheckBox::toggled, this, restart);
    // idToggled fires for the button turned off as well as the one turned on. Both set the same
    // flag, so one change counts once.
    connect(directionGroup, &QButtonGroup::idToggled, this, restart);
    connect(scopeGroup, &QButtonGroup::idToggled, this, restart);
    connect(btnOK, &QPushButton::clicked, this, [this] { findNext(); });
    // Closing frees the window only when WA_DeleteOnClose is set, as ShowFindText does.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    // The window searches its grid only: without the grid it has nothing left to do.
    connect(&grid, &QObject::destroyed, this, &QObject::deleteLater);
}

ui::GridFindOptions TfrmFindText::options() const
{
    ui::GridFindOptions o;
    o.caseSensitive = cbCase->isChecked();
    o.wholeCell = cbFull->isChecked();
    o.wildcards = cbRegular->isChecked();
    // Id 1 is the second button, "从左到右"; id 0 means top to bottom.
    o.leftToRight = directionGroup->checkedId() == 1;
    // Ids follow the item list: "当前列" is 1 and "当前行" is 2. Id 0, and -1 when nothing is checked,
    // fall to AllCells.
    switch (scopeGroup->checkedId()) {
    case 1:
        o.scope = ui::GridFindOptions::Scope::CurrentColumn;
        break;
    case 2:
        o.scope = ui::GridFindOptions::Scope::CurrentRow;
        break;
    default:
        o.scope = ui::GridFindOptions::Scope::AllCells;
    }
    return o;
}

bool TfrmFindText::findNext()
{
    // The pointer is null once the grid has been destroyed.
    if (!m_grid)
        return false;
    if (m_newSearch) {
        m_newSearch = false;
        // The options are passed only here. findNext carries on with what the grid kept from this
        // call.
        return m_grid->findFirst(edtFintText->text(), options());
    }
    return m_grid->findNext();
}

TfrmFindText *ShowFindText(ui::StringGrid &grid, QWidget *parent)
{
    // Without a parent the window belongs to the grid's top-level window, so it closes with it.
    auto *window = new TfrmFindText(grid, parent ? parent : grid.window());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace jss
