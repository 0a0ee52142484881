/*
 * Runs the merge dialog. The user picks another project file, which is loaded into a document the
 * dialog owns and shown as a structure tree with check boxes. After OK, the checked divisions are
 * copied into the open project. The tree's nodes point into that document, so opening another
 * project and destroying the dialog both clear the tree before the document goes. mergeInto walks
 * the checked nodes in tree order and recalculates each copy.
 */
#include "workspace/dialogs/TfrmMergeZGC.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/ProgressWindow.h"
#include "workspace/ProjectHost.h"
#include "workspace/dialogs/StructureCheckTree.h"
#include "workspace/structure/ShowGCStru.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <vector>

namespace jss {

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The dialog has a fixed size and is centred in the available area of the primary screen.
TfrmMergeZGC::TfrmMergeZGC(ProjectHost &host, CatalogueWindows *catalogue, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_catalogue(catalogue)
{
    dressStructureDialog(*this, QStringLiteral("frmMergeZGC"), QStringLiteral("合并工程"));

    tvStru = new StructureCheckTree(this);
    btnOpen = button(this, "btnOpen", QStringLiteral("打开工程(&O)"));
    cbMergeToCurDWGC = new QCheckBox(QStringLiteral("合并到当前单位工程"), this);
    cbMergeToCurDWGC->setObjectName(QStringLiteral("cbMergeToCurDWGC"));
    btnOK = button(this, "btnOK", QStringLiteral("确定(&O)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("取消(&C)"));

    auto *side = new QVBoxLayout;
    side->addWidget(btnOpen);
    side->addWidget(cbMergeToCurDWGC);
    side->addStretch(1);
    side->addWidget(btnOK);
    side->addWidget(btnCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tvStru, 1);
    layout->addLayout(side);
    setFixedSize(460, 380);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(btnOpen, &QPushButton::clicked, this, ui::guarded([this] { btnOpenClick(); }));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMergeZGC::~TfrmMergeZGC()
{
    // The nodes point into the document: they go first.
    tvStru->clear();
}

void TfrmMergeZGC::btnOpenClick()
{
    // With no catalogue, or when the pick is cancelled, the name is empty and nothing changes.
    const QString file = m_catalogue ? m_catalogue->selectProjectFile(m_host) : QString();
    if (file.isEmpty() || !fs::fileExists(file))
        return;
    // Loading comes before the tree is touched, so a load that throws leaves the previous source,
    // document and tree as they were.
    auto document = std::make_unique<TQNNativeXML>();
    TDXGCItem *loaded = m_host.loadProjectFile(file, *document);
    // The tree lets go of the last project before its document goes.
    tvStru->fill(nullptr);
    m_source = loaded;
    m_document = std::move(document);
    tvStru->fill(m_source);
}

// The progress range counts only level-2 nodes. For example, two unit projects checked with 3 and
// 2 divisions give a range of 0 to 5.
int TfrmMergeZGC::mergeInto(TDXGCItem *project, TDWGCItem *currentUnit)
{
    if (!project)
        return 0;
    // The iterator visits a node before its children, so a checked level-1 node comes before its
    // checked divisions.
    std::vector<QTreeWidgetItem *> checked;
    for (QTreeWidgetItemIterator it(tvStru); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && GCStruLevel(*it) > 0)
            checked.push_back(*it);
    int divisions = 0;
    for (const QTreeWidgetItem *node : checked)
        divisions += GCStruLevel(node) == 2 ? 1 : 0;

    ui::ProgressWindow busy(QStringLiteral("请稍候,正在合并工程数据......"), QString(), 0, divisions, this);
    busy.setWindowTitle(windowTitle());
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(500);

    // Merging into the current unit needs both the box ticked and a unit given. Without a unit,
    // the box is ignored and new units are made.
    const bool intoCurrent = cbMergeToCurDWGC->isChecked() && currentUnit;
    TDWGCItem *target = nullptr;
    int copied = 0;
    for (const QTreeWidgetItem *node : checked) {
        // A checked level-1 node resets the target, so the next division opens a new unit project.
        if (GCStruLevel(node) == 1) {
            target = nullptr;
            continue;
        }
        // Nodes whose item is not a division are skipped and not counted as copied.
        const auto *source = dynamic_cast<const TFBItem *>(GCStruItem(node));
        if (!source)
            continue;
        if (intoCurrent) {
            target = currentUnit;
        } else if (!target) {
            // The new unit is created on the first division after a reset. It takes the name of
            // the division node's parent when that parent is a unit project.
            target = project->DWGCList()->Add();
            if (const auto *sourceUnit = dynamic_cast<const TDWGCItem *>(GCStruItem(node->parent())))
                target->SetMC(sourceUnit->MC());
        }
        TFBItem *division = target->GetFBList()->Add();
        division->CopyFrom(source);
        // Names in its formulas now mean this project's items: the stored quantities of the
        // other project would be wrong here.
        division->CalculateAll();
        busy.setValue(++copied);
    }
    return copied;
}

bool MergeZGC(TDXGCItem *project, TDWGCItem *currentUnit, ProjectHost &host, CatalogueWindows *catalogue,
    QWidget *parent)
{
    TfrmMergeZGC dialog(host, catalogue, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Pending events, such as repaints after the dialog closes, are handled before the merge runs.
    QApplication::processEvents();
    (void)dialog.mergeInto(project, currentUnit);
    return true;
}

} // namespace jss
