/*
 * Builds the summary dialog. The constructor lays out a check-box structure tree filled from the
 * project, and OK runs btnOKClick, which copies the bill lists of the checked tree nodes into one
 * new division. That division is inserted into the current division's parent list. TotalFB checks
 * its inputs first and runs the dialog modally, and the destructor clears the tree before the
 * dialog's child widgets are freed.
 */
#include "workspace/dialogs/TfrmTotalFB.h"

#include "model/tree/TDWGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/ErrorBoundary.h"
#include "workspace/dialogs/StructureCheckTree.h"
#include "workspace/structure/ShowGCStru.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace jss {

TfrmTotalFB::TfrmTotalFB(TDXGCItem *project, TFBItem *currentDivision, QWidget *parent)
    : QDialog(parent)
    , m_current(currentDivision)
{
    dressStructureDialog(*this, QStringLiteral("frmTotalFB"), QStringLiteral("汇总分部"));

    tvStru = new StructureCheckTree(this);
    // Read and handed on, but a summary never merges like bills: the model merges only quota items.
    cbIsMerge = new QCheckBox(QStringLiteral("是否合并同类项"), this);
    cbIsMerge->setObjectName(QStringLiteral("cbIsMerge"));
    cbIsMerge->setChecked(true);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbIsMerge);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvStru, 1);
    layout->addLayout(buttons);
    setFixedSize(360, 420);

    tvStru->fill(project);
    // The click discards btnOKClick's returned division; only direct callers use it, while the
    // dialog's outcome reaches TotalFB through exec.
    connect(btnOK, &QPushButton::clicked, this, ui::guarded([this] { (void)btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTotalFB::~TfrmTotalFB()
{
    tvStru->clear();
}

TFBItem *TfrmTotalFB::btnOKClick()
{
    // With no current division, or a division outside any list, the dialog closes as cancelled and
    // nothing is built.
    TFBList *divisions = m_current ? m_current->GetParentList() : nullptr;
    if (!divisions) {
        reject();
        return nullptr;
    }
    // Built aside and added in one step: the project hears of one new division.
    auto summary = std::make_unique<TFBItem>(m_current->document());
    summary->SetMC(QStringLiteral("汇总分部"));
    // Walks every node of the tree in order. Only checked nodes at level 2 whose item is a TFBItem
    // contribute, so a checked node at another level adds nothing itself, and bill lists are
    // appended in tree order.
    for (QTreeWidgetItemIterator it(tvStru); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && GCStruLevel(*it) == 2)
            if (auto *division = dynamic_cast<TFBItem *>(GCStruItem(*it)))
                summary->GetQDList()->AppendFrom(division->GetQDList());
    // Insert receives -1 and takes ownership of the summary; the pointer it returns is what the
    // caller gets.
    TFBItem *added = divisions->Insert(-1, std::move(summary));
    accept();
    return added;
}

bool TotalFB(TDXGCItem *project, TFBItem *currentDivision, QWidget *parent)
{
    // Makes the same check that btnOKClick makes, but first, so no dialog appears when it could
    // only be cancelled.
    if (!project || !currentDivision || !currentDivision->GetParentList())
        return false;
    TfrmTotalFB dialog(project, currentDivision, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace jss
