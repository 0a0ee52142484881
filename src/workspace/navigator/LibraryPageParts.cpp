/*
 * Builds the pieces the bill and quota pages share: the splitter frame with its search row, the
 * read-only library grid, and helpers that fill the grid and read a row's key. `layOutLibraryPage`
 * creates the search row and the grid, arranges them, and gives the page its grid-settings action.
 * Creating the grid registers the built-in layouts of both grids once. The page then adds its own
 * tree to `leftColumn`, which sits above the search row. `fillLibraryGrid` reruns a caller's query
 * with a new statement and fills the grid with a key object per row in column 0, which
 * `libraryRowKey` later reads back.
 */
#include "services/ui/SelectedNodeColor.h"
#include "workspace/navigator/LibraryPageParts.h"

#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridWindowLayouts.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jss {

namespace {

// These are the starting splitter widths of the left column and the grid. The grid gets the
// splitter's stretch, so extra width goes to it.
constexpr int kTreeWidth = 365;
constexpr int kGridWidth = 600;

// Column 0 names the key field: the double clicks read the row's library key from it.
void registerLibraryGridLayouts()
{
    // A function-local static runs its initializer once, so both layouts are registered once
    // however many grids are made.
    static const bool done = [] {
        const bool ro = false;
        // Column 0 holds `QD_ID`; the bill page turns that key into the integer id it inserts.
        registerDefaultGridLayout(QStringLiteral("asgSysQD"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("QD_ID"), QStringLiteral("xh"), 2, ro),
                makeGridColumn(QStringLiteral("清单编码"), 100, QStringLiteral("QD_NO"),
                    QStringLiteral("QD_NO"), 0, ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("清单名称"), 260, QStringLiteral("QD_NA"),
                    QStringLiteral("QD_NA"), 0, ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("单位"), 50, QStringLiteral("QD_DW"), QStringLiteral("QD_DW"),
                    2, ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("拼音"), 80, QStringLiteral("QD_SX"), QStringLiteral("QD_SX"),
                    0, ro, TGridColProp::Text, -1, false),
            });
        // Column 0 holds `deid`; the quota page passes that key text to the insert unchanged.
        registerDefaultGridLayout(QStringLiteral("asgSysDE"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("deid"), QStringLiteral("xh"), 2, ro),
                makeGridColumn(QStringLiteral("定额编号"), 80, QStringLiteral("debh"), QStringLiteral("debh"),
                    0, ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("定额名称"), 280, QStringLiteral("demc"),
                    QStringLiteral("demc"), 0, ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("单位"), 60, QStringLiteral("dedw"), QStringLiteral("dedw"), 2,
                    ro, TGridColProp::Text, -1),
                makeGridColumn(QStringLiteral("拼音"), 80, QStringLiteral("desx"), QStringLiteral("desx"), 0,
                    ro, TGridColProp::Text, -1, false),
            });
        return true;
    }();
    (void)done;
}

} // namespace

LibrarySearchRow makeLibrarySearchRow(QWidget *parent, const char *fieldName, const char *valueName)
{
    LibrarySearchRow r;
    r.row = new QWidget(parent);
    r.field = new QComboBox(r.row);
    r.field->setObjectName(QString::fromLatin1(fieldName));
    // The items follow the order of `LibrarySearchField`, so the pages can cast the combo index
    // straight to the enum.
    r.field->addItems({ QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("拼音") });
    r.field->setCurrentIndex(0);
    r.value = new QLineEdit(r.row);
    r.value->setObjectName(QString::fromLatin1(valueName));
    r.value->setClearButtonEnabled(true);
    r.value->setPlaceholderText(QStringLiteral("空格分隔多个关键字"));
    // Both the combo and the edit are given the Latin-input hint.
    for (QWidget *w : { static_cast<QWidget *>(r.field), static_cast<QWidget *>(r.value) })
        w->setInputMethodHints(Qt::ImhPreferLatin);
    auto *layout = new QHBoxLayout(r.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(r.field);
    layout->addWidget(r.value, 1);
    return r;
}

LibraryPageFrame layOutLibraryPage(QWidget &page, const LibraryPageNames &names)
{
    LibraryPageFrame f;
    f.splitter = new QSplitter(Qt::Horizontal, &page);
    f.left = new QWidget(f.splitter);
    f.search = makeLibrarySearchRow(f.left, names.field, names.value);
    // `leftColumn` gets stretch 1 inside the left layout, so whatever the page adds to it takes
    // the spare height and the search row stays at the bottom.
    f.leftColumn = new QVBoxLayout;
    f.leftColumn->setContentsMargins(0, 0, 0, 0);
    f.leftColumn->setSpacing(2);
    auto *left = new QVBoxLayout(f.left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    left->addLayout(f.leftColumn, 1);
    left->addWidget(f.search.row);
    // The grid is added after the left column, so it is splitter index 1; the stretch factor and
    // sizes below rely on that order.
    f.grid = makeLibraryGrid(f.splitter, names.grid);
    f.splitter->addWidget(f.left);
    f.splitter->addWidget(f.grid);
    f.splitter->setStretchFactor(1, 1);
    f.splitter->setSizes({ kTreeWidth, kGridWidth });
    auto *outer = new QVBoxLayout(&page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(f.splitter);
    f.gridSettings = new QAction(QStringLiteral("表格设置..."), &page);
    f.gridSettings->setObjectName(QString::fromLatin1(names.gridSettings));
    // The action belongs to the page and is listed among its actions; no menu is given it here.
    page.addAction(f.gridSettings);
    return f;
}

void useSelectedNodeColor(QTreeWidget &tree)
{
    // Without settings the tree keeps its default selection colour.
    if (SysConfig)
        ApplySelectedNodeColor(tree, *SysConfig);
}

QColor selectedNodeColor()
{
    // Without settings this returns an invalid `QColor`; `colorFromSettings` gets an invalid
    // colour as its fallback too.
    return SysConfig ? colorFromSettings(SysConfig->GetSelectedNodeColor(), QColor()) : QColor();
}

ui::StringGrid *makeLibraryGrid(QWidget *parent, const char *name)
{
    // Registration runs before the first grid exists, so layouts can be loaded for it by name.
    registerLibraryGridLayouts();
    auto *grid = new ui::StringGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Set before the shared handlers are bound, which keep them: a library row is never
    // edited, and its text keeps the grid's own colour rather than the not-editable one.
    grid->onCanEditCell = [](int, int, bool &canEdit) { canEdit = false; };
    // Clearing the font colour to an invalid `QColor` is what makes rows keep the grid's own
    // colour.
    grid->onGetCellColor = [](int, int, QColor &fontColor, QFont &) { fontColor = QColor(); };
    return grid;
}

void fillLibraryGrid(ui::StringGrid &grid, jet::Query &query, const QString &sql)
{
    // The query is closed before its statement changes. It is opened only for a non-empty
    // statement on an open database; otherwise `FillGridFromQuery` reads the closed query and the
    // grid shows its empty form.
    query.close();
    query.setSql(sql);
    if (!sql.isEmpty() && query.database() && query.database()->isOpen())
        query.open();
    FillGridFromQuery(grid, query, true, true, 0);
}

QString libraryRowKey(const ui::StringGrid &grid, int row)
{
    // Row 0 is the header, and rows beyond the grid's end give no key.
    if (row < 1 || row >= grid.rowCount())
        return {};
    // A cell that holds no `TRowSign` yields null, and the key is then empty.
    const TRowSign *key = grid.cellObjectAs<TRowSign>(0, row);
    return key ? key->AsString() : QString();
}

} // namespace jss
