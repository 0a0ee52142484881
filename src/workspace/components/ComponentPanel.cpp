/*
 * Builds the component tab of the project window and ties its widgets to the component library. A
 * choice in the library combo reopens the library and its tree, and a tree selection reloads the
 * picture and both grids. An edited value cell is parsed, stored and the formulas regenerated, and
 * a formula row is regenerated and handed out through addLineRequested. The shared database,
 * component query and settings are all held by reference. The first library is loaded before any
 * signal is connected, and m_creating keeps that load from popping up the large picture.
 */
#include "workspace/components/ComponentPanel.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridLayouts.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/components/ComponentGridLayouts.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/components/ComponentViews.h"
#include "workspace/components/TfrmGJImage.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace jss {

namespace {

QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The record id a row carries in the row sign object of column 0. It is 0 for the heading row, for
// a row without a sign and for a sign whose text is no number, so 0 means no record throughout the
// panel.
qint64 keyOf(const ui::StringGrid &grid, int row)
{
    const auto *sign = row > 0 ? grid.cellObjectAs<TRowSign>(0, row) : nullptr;
    return sign && TRowSign::IsNumeric(sign->AsString()) ? sign->AsString().toLongLong() : 0;
}

} // namespace

// The grids must exist before their saved layouts load. The first library is opened by a direct
// call while nothing is connected yet, so selecting the first leaf during that open does not run
// dxdtGJKChange a second time.
ComponentPanel::ComponentPanel(
    jet::Database &library, jet::Query &components, TSysConfig &config, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_components(components)
    , m_config(config)
{
    setObjectName(QStringLiteral("tsGJK"));
    registerComponentGridLayouts();
    buildPanel();
    LoadGridLayouts(*this, m_config);
    // Every cell may be edited; only the value column is stored.
    m_params->onCanEditCell = [](int, int row, bool &canEdit) { canEdit = row > 0; };
    m_note->setChecked(m_config.GetNoteGJParam());
    m_libraries = FindComponentLibraries();
    // Filling blocks the combo's signals, so only the call below opens the library.
    FillLibraryCombo(*m_combo, m_libraries, m_config.GetGJKName());
    ui::runGuarded([this] { cmbGJKChange(); }, this);
    m_creating = false;

    connect(m_combo, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cmbGJKChange(); }));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, ui::guarded([this] { dxdtGJKChange(); }));
    // Queued: storing reloads the grids, which must not happen inside the editor's commit.
    connect(m_params, &ui::StringGrid::cellEdited, this,
        ui::guarded([this](int col, int row, const QString &id) {
            // Only the column whose id is Value, in any letter case, is stored. An edit in another
            // column is lost at the next reload.
            if (id.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
                SaveGJParamValue(row);
        }),
        Qt::QueuedConnection);
    connect(m_formulas, &ui::StringGrid::dblClickCell, this, ui::guarded([this] { acAddGJGSExecute(); }));
    connect(m_add, &QAction::triggered, this, ui::guarded([this] { acAddGJGSExecute(); }));
    // Only the setting is written; generationOptions reads it at each generation.
    connect(m_note, &QCheckBox::clicked, this, [this](bool on) { m_config.SetNoteGJParam(on); });
    connect(m_picture, &ComponentPictureView::clicked, this, ui::guarded([this] { imgGJClick(); }));
    addGridSettings(*m_params, "acSetGJCSGridInfo", QStringLiteral("表格设置..."), "pmGJCS");
    addGridSettings(*m_formulas, "acSetGJGSGridInfo", QStringLiteral("表格设置.."), "pmGJGS");
}

void ComponentPanel::addGridSettings(
    ui::StringGrid &grid, const char *name, const QString &text, const char *menu)
{
    // Commands without a control: in their pop-up menus, hidden, and reachable as actions of
    // the panel.
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setVisible(false);
    addAction(action);
    auto *popup = new QMenu(this);
    popup->setObjectName(QLatin1String(menu));
    popup->addAction(action);
    connect(action, &QAction::triggered, this, ui::guarded([this, &grid] {
        (void)EditGridColumns(grid, colorFromSettings(m_config.GetSelectedNodeColor(), QColor()), this);
    }));
    // Values stand under their headings again after any edit of the columns, also one made
    // through the frame's 表格 command.
    connect(&grid, &ui::StringGrid::columnsEdited, this, ui::guarded([this] { dxdtGJKChange(); }));
}

// QWidget's destructor deletes the children after this body has run. A signal they emitted while
// being deleted would otherwise reach the lambdas of a panel already partly destroyed.
ComponentPanel::~ComponentPanel()
{
    for (QObject *child : { static_cast<QObject *>(m_tree), static_cast<QObject *>(m_combo),
             static_cast<QObject *>(m_params), static_cast<QObject *>(m_formulas) })
        child->disconnect(this);
}

// Four splitter panes in the order tree, picture, parameters, formulas; the sizes at the end
// follow that order. HideGJImage looks for the names asgGJCS and asgGJGS, so renaming these grids
// changes when the popup hides.
void ComponentPanel::buildPanel()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split);

    QWidget *treePane = named(new QWidget(split), "pnTVGJ");
    auto *treeLayout = new QVBoxLayout(treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ui::DBTreeView(treePane);
    SetUpComponentTree(*m_tree, m_components);
    treeLayout->addWidget(m_tree, 1);
    QWidget *choose = named(new QWidget(treePane), "Panel1");
    auto *chooseLayout = new QHBoxLayout(choose);
    chooseLayout->setContentsMargins(2, 2, 2, 2);
    chooseLayout->addWidget(new QLabel(QStringLiteral("构件库:"), choose));
    m_combo = new QComboBox(choose);
    m_combo->setObjectName(QStringLiteral("cmbGJK"));
    chooseLayout->addWidget(m_combo, 1);
    treeLayout->addWidget(choose);

    QWidget *imagePane = named(new QWidget(split), "pnGJImage");
    auto *imageLayout = new QVBoxLayout(imagePane);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *back = named(new QWidget(imagePane), "pnGJImageBK");
    // The id selector keeps the black on this pane. The picture view paints no background, so the
    // black shows around the picture.
    back->setStyleSheet(QStringLiteral("#pnGJImageBK { background: black; }"));
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = new ComponentPictureView(back);
    m_picture->setCursor(Qt::PointingHandCursor);
    backLayout->addWidget(m_picture);
    imageLayout->addWidget(back);

    QWidget *paramPane = named(new QWidget(split), "pnGJParam");
    auto *paramLayout = new QVBoxLayout(paramPane);
    paramLayout->setContentsMargins(0, 0, 0, 0);
    m_params = new ui::StringGrid(paramPane);
    m_params->setObjectName(QStringLiteral("asgGJCS"));
    m_params->setToolTip(QStringLiteral("回车或光标向上/向下键移动保存"));
    paramLayout->addWidget(m_params);

    QWidget *formulaPane = named(new QWidget(split), "pnGJGS");
    auto *formulaLayout = new QVBoxLayout(formulaPane);
    formulaLayout->setContentsMargins(0, 0, 0, 0);
    m_formulas = new ui::StringGrid(formulaPane);
    m_formulas->setObjectName(QStringLiteral("asgGJGS"));
    m_formulas->onCanEditCell = [](int, int, bool &canEdit) { canEdit = false; };
    formulaLayout->addWidget(m_formulas, 1);
    QWidget *bar = named(new QWidget(formulaPane), "Panel2");
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    m_add = new QAction(QStringLiteral("增加公式"), this);
    m_add->setObjectName(QStringLiteral("acAddGJGS"));
    auto *addButton = new QToolButton(bar);
    addButton->setDefaultAction(m_add);
    barLayout->addWidget(addButton);
    m_note = new QCheckBox(QStringLiteral("注释参数"), bar);
    m_note->setObjectName(QStringLiteral("cbNoteGJParam"));
    barLayout->addWidget(m_note);
    barLayout->addStretch();
    formulaLayout->addWidget(bar);
    split->setSizes({ 170, 220, 230, 380 });
}

// Read from the settings on each call, so a changed setting applies at the next generation.
ComponentGenerationOptions ComponentPanel::generationOptions() const
{
    ComponentGenerationOptions o;
    o.noteParameters = m_config.GetNoteGJParam();
    o.noteOpen = m_config.GetNoteOpenChar();
    o.noteClose = m_config.GetNoteCloseChar();
    o.brackets = FormulaBrackets::fromSettings(m_config.GetCalcBrackets(), m_config.GetNoteBrackets());
    return o;
}

void ComponentPanel::cmbGJKChange()
{
    // False when the library did not open or none is attached; the grids then keep what they
    // showed.
    if (!ChooseComponentLibrary(this, *m_combo, m_config, m_library, m_components, *m_tree, m_libraries))
        return;
    dxdtGJKChange();
    Q_EMIT libraryChanged(m_combo->currentText());
}

void ComponentPanel::dxdtGJKChange()
{
    const QString key = m_tree->currentKey();
    // An empty key gives 0, which makes imgGJClick do nothing.
    m_current = key.toLongLong();
    // Without a library or a selection only the picture is cleared; the grids keep their rows.
    if (!m_library.isOpen() || key.isEmpty()) {
        m_picture->clearPicture();
        return;
    }
    ShowComponent(m_library, m_current, *m_picture, *m_params, *m_formulas);
    // The large picture follows the selection when the setting asks for it, but not during
    // construction.
    if (m_config.GetShowBigImage() && !m_creating)
        imgGJClick();
}

// True when a row with a record id shows exactly the text 0 in the value column. "0" counts; "0.0"
// or an empty cell does not. The result is false when there is no value column.
bool ComponentPanel::valueCellShowsZero() const
{
    const int col = ColumnIndexByID(QStringLiteral("Value"), *m_params);
    if (col < 0)
        return false;
    for (int r = 1; r < m_params->rowCount(); ++r)
        if (keyOf(*m_params, r) != 0 && m_params->cellText(col, r) == QLatin1String("0"))
            return true;
    return false;
}

void ComponentPanel::SaveGJParamValue(int row)
{
    // The heading row, a row without a record, or a grid without a value column stores nothing.
    const qint64 id = keyOf(*m_params, row);
    const int col = ColumnIndexByID(QStringLiteral("Value"), *m_params);
    if (id == 0 || col < 0)
        return;
    const Expected<double> value = ParseParameterValue(m_params->cellText(col, row));
    if (!value) {
        // Refused: the stored value stays and is shown again.
        ui::DialogService::instance().information(this, value.message());
        dxdtGJKChange();
        return;
    }
    // The value is stored before generation, so the formulas are made from it. When generation
    // fails, the value stays stored and the grids are not reloaded.
    ComponentLibrary library(m_library);
    library.storeParameterValue(id, *value);
    const Status generated
        = GenerateGJFormulas(library, m_current, generationOptions(), valueCellShowsZero());
    if (!generated) {
        ui::DialogService::instance().information(this, generated.message());
        return;
    }
    dxdtGJKChange();
}

void ComponentPanel::acAddGJGSExecute()
{
    // The heading row or a row without a record gives 0, and nothing happens.
    const qint64 formulaId = keyOf(*m_formulas, m_formulas->currentRow());
    if (formulaId == 0)
        return;
    // A zero value stops generation, so the formulas shown may not follow the values typed
    // since: a line made from them would carry a stale quantity.
    if (valueCellShowsZero()) {
        ui::DialogService::instance().information(this, zeroParameterMessage());
        return;
    }
    ComponentLibrary library(m_library);
    // The line takes the texts of this regeneration.
    const Status generated
        = GenerateGJFormulas(library, m_current, generationOptions(), valueCellShowsZero());
    if (!generated) {
        ui::DialogService::instance().information(this, generated.message());
        return;
    }
    // If the id is not among the regenerated rows, nothing is handed out.
    for (const GJFormula &f : library.formulas(m_current)) {
        if (f.id == formulaId) {
            Q_EMIT addLineRequested(f);
            return;
        }
    }
}

void ComponentPanel::imgGJClick()
{
    if (m_current == 0)
        return;
    // Inside the project window's client area: the frame's menus and tool bar stay in sight.
    const QWidget *client = this;
    // Walks up to the widget named frmChild. Without one it stops at the top-level window, which
    // then bounds the popup.
    while (client->parentWidget() && client->objectName() != QLatin1String("frmChild"))
        client = client->parentWidget();
    // The point lies 10 pixels above the tree's top-left corner, so the strip ends just above the
    // tree: a tree top at screen y 500 gives a strip reaching down to y 490.
    ShowGJImage(m_library, m_config, m_current, m_tree->mapToGlobal(QPoint(0, 0)) - QPoint(0, 10),
        QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
}

} // namespace jss
