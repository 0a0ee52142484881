// A key typed into a line of a division with 2,000 bills x 2 quota items x 5 lines (26,000
// rows, all open): Enter commits the formula, the quota item is recalculated and the sheet
// rebuilt with the focus kept. Beside it the rebuild alone, against a bare QTreeView reset
// over a plain model holding the same rows and texts. The sides run round by round, their
// order swapped every other round; the last lines give the medians as goals.
#include "Goals.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/GuiThreadFills.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/QDSheet.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include "AlternatingRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBills = 2000;
constexpr int kRounds = 9;

struct Project
{
    jss::TQNNativeXML doc;
    jss::TDXGCItem *dx = nullptr;
    jss::TFBItem *division = nullptr;

    Project()
    {
        doc.clear();
        jss::xml::XmlNode *root = doc.root();
        root->setName(QStringLiteral("jsswj"));
        std::unique_ptr<jss::TQNXmlNode> node = jss::CreateNodeByName(QStringLiteral("dxgc"), &doc);
        dx = static_cast<jss::TDXGCItem *>(node.get());
        root->appendChild(std::move(node));
        jss::TDWGCItem *unit = dx->DWGCList()->Add();
        unit->SetMC(QStringLiteral("土建工程"));
        division = unit->GetFBList()->Add();
        division->SetMC(QStringLiteral("混凝土及钢筋混凝土工程"));
        for (int b = 0; b < kBills; ++b) {
            jss::TQDItem *qd = division->GetQDList()->Add();
            qd->SetBH(QStringLiteral("010501001%1").arg(b + 1, 3, 10, QLatin1Char('0')));
            qd->SetMC(QStringLiteral("矩形柱 C30商品混凝土"));
            qd->SetDW(QStringLiteral("m3"));
            qd->SetIsExpanded(true);
            for (int d = 0; d < 2; ++d) {
                jss::TDEItem *de = qd->GetDEList()->Add();
                de->SetBH(QStringLiteral("4-%1").arg(d + 1));
                de->SetMC(QStringLiteral("现浇混凝土 矩形柱"));
                de->SetDW(QStringLiteral("10m3"));
                de->SetDEK(QStringLiteral("房屋建筑与装饰工程定额"));
                de->SetIsExpanded(true);
                for (int g = 0; g < 5; ++g) {
                    jss::TGSItem *gs = de->GetGSList()->Add();
                    gs->SetMC(QStringLiteral("0.4×0.5×%1[%2轴]").arg(3.6 + g).arg(g + 1));
                }
            }
        }
        dx->CalculateAll();
    }
};

Project &project()
{
    static Project p;
    return p;
}

// The sheet of the project window on the division, shown, with a line in the middle focused.
struct Sheet
{
    jss::QDSheet sheet;
    jss::TGSItem *line = nullptr;

    Sheet()
    {
        sheet.resize(1000, 700);
        sheet.LoadLayout();
        sheet.onEdited = [this](jss::ui::TreeNodeId id) { return jss::CommitQDCell(sheet, id); };
        sheet.show();
        sheet.ShowQDTree(project().division->GetQDList());
        jss::TQDItem *qd = project().division->GetQDList()->GetItem(kBills / 2);
        line = qd->GetDEList()->GetItem(1)->GetGSList()->GetItem(2);
        sheet.setFocusedNode(sheet.nodeOf(line));
        sheet.setFocusedColumn(sheet.columnById(QStringLiteral("MC")));
        QCoreApplication::processEvents();
    }
};

// The peer: a plain tree model over rows that already hold their texts.
class PlainModel : public QAbstractItemModel
{
public:
    struct Row
    {
        int parent;
        int number;
        std::vector<int> children;
        QString texts[7];
    };
    std::vector<Row> rows;
    std::vector<int> roots;

    // The rows stay as they are: a reset costs the peer only what its view makes again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int idOf(const QModelIndex &i) const { return i.isValid() ? int(i.internalId()) : -1; }
    QModelIndex indexOfId(int id, int column) const
    {
        return id < 0 ? QModelIndex() : createIndex(rows[size_t(id)].number, column, quintptr(id));
    }
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        const int p = idOf(parent);
        const std::vector<int> &list = p < 0 ? roots : rows[size_t(p)].children;
        if (row < 0 || row >= int(list.size()))
            return {};
        return createIndex(row, column, quintptr(list[size_t(row)]));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const int id = idOf(child);
        if (id < 0 || rows[size_t(id)].parent < 0)
            return {};
        const int p = rows[size_t(id)].parent;
        return createIndex(rows[size_t(p)].number, 0, quintptr(p));
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        const int p = idOf(parent);
        return int(p < 0 ? roots.size() : rows[size_t(p)].children.size());
    }
    int columnCount(const QModelIndex &) const override { return 7; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows[size_t(idOf(index))].texts[index.column()];
    }
};

// The peer's view over the same rows and texts as the sheet, the same row focused.
struct Peer
{
    PlainModel model;
    QTreeView view;
    int focus = -1;

    explicit Peer(const Sheet &s)
    {
        for (jss::ui::TreeNodeId id : s.sheet.nodesInOrder()) {
            PlainModel::Row row;
            const jss::ui::TreeNodeId parent = s.sheet.nodeParent(id);
            row.parent = parent;
            row.number = s.sheet.nodeIndex(id);
            for (int c = 0; c < 7 && c < s.sheet.columnCount(); ++c)
                row.texts[c] = s.sheet.cellText(id, c);
            if (size_t(id) >= model.rows.size())
                model.rows.resize(size_t(id) + 1);
            if (parent < 0)
                model.roots.push_back(id);
            else
                model.rows[size_t(parent)].children.push_back(id);
            row.children = std::move(model.rows[size_t(id)].children);
            model.rows[size_t(id)] = std::move(row);
        }
        focus = s.sheet.nodeOf(s.line);
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.resize(1000, 700);
        view.show();
    }

    void reset()
    {
        model.reset();
        view.expandAll();
        view.setCurrentIndex(model.indexOfId(focus, 3));
        QCoreApplication::processEvents();
    }
};

// Enter in the open cell editor of the focused line, up to the end of the rebuild it brings.
double enterToRebuild(Sheet &s, int turn)
{
    s.sheet.setFocus();
    s.sheet.edit(s.sheet.currentIndex());
    QWidget *editor = s.sheet.cellEditor();
    if (!editor)
        return 0;
    // What the user typed before Enter.
    s.sheet.setEditorText(QStringLiteral("0.4×0.5×%1[3轴]").arg(turn % 2 ? 5.6 : 5.8));
    s.sheet.setEditorModified(true);
    const int before = s.sheet.rebuildCount();
    return jss::bench::SecondsOf([&] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        while (s.sheet.rebuildCount() == before)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // layout and paint of the visible rows
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    jss::ui::setUpFonts(); // as the program does: 宋体 is drawn with the installed CJK face
    jss::ui::keepFillsOnTheGuiThread(); // as the program does
    benchmark::Initialize(&argc, argv);
    project();
    Sheet sheet;
    Peer peer(sheet);
    jss::TQDItem *last = project().division->GetQDList()->GetItem(kBills - 1);
    int turn = 0;

    std::vector<jss::bench::Comparison> comparisons(2);
    // The whole rebuild: the last bill's stored expanded state flips (as a user's click does),
    // so every row is made again; against the peer's reset.
    comparisons[0].goal = "sheet_rebuild/treeview_reset";
    comparisons[0].target = 2;
    comparisons[0].ours = [&] {
        last->SetIsExpanded(!last->IsExpanded());
        return jss::bench::SecondsOf([&] {
            sheet.sheet.ShowQDTree(project().division->GetQDList());
            QCoreApplication::processEvents();
        });
    };
    comparisons[0].bare = [&] { return jss::bench::SecondsOf([&] { peer.reset(); }); };
    // Enter to the end of the rebuild (the rows' items unchanged, their texts renewed), beside
    // the peer's reset; its goal is its own time.
    comparisons[1].goal = "sheet_enter_to_rebuild/treeview_reset";
    comparisons[1].target = 0;
    comparisons[1].ours = [&] { return enterToRebuild(sheet, ++turn); };
    comparisons[1].bare = comparisons[0].bare;
    jss::bench::RegisterAlternating(comparisons, kRounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    last->SetIsExpanded(true);
    if (sheet.sheet.itemOf(sheet.sheet.focusedNode()) != sheet.line)
        std::printf("the focus was lost\n");

    std::printf("\n%d rows:\n", sheet.sheet.nodeCount());
    jss::bench::PrintSummary(comparisons);
    jss::bench::PrintGoals(comparisons);
    jss::bench::Goal(
        "sheet_enter_to_rebuild_ms", jss::bench::Median(comparisons[1].oursSeconds) * 1000, 50, 1);
    return jss::bench::GoalsExitCode();
}
