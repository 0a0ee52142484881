/*
 * Runs the component-library maintenance window: a component tree with a library chooser below it
 * on the left, and on the right the parameter grid, the picture and the formula grid. Choosing a
 * library (cmbGJKChange) attaches it to m_db and fills the tree through m_components. Moving in
 * the tree (dxdtGJKChange) sets m_current and refills the picture and both grids through
 * ShowComponent. Each command writes to m_db at once and then calls dxdtGJKChange, so the view
 * shows what the library now holds. Commands that need a component return early while m_current is
 * 0.
 */
#include "catalogue/libraries/TfrmGjk.h"

#include "catalogue/libraries/LibraryWindowSupport.h"
#include "platform/base/Error.h"
#include "platform/fs/SafeWrite.h"
#include "platform/ui/DBTreeView.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/StringGrid.h"
#include "services/config/TSysConfig.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/components/ComponentGridLayouts.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPicture.h"
#include "workspace/components/ComponentPictureView.h"
#include "workspace/components/ComponentViews.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace jss {

namespace {

// The object name is what the "#pnlGJImageBK" style sheet in buildWindow selects on, and what
// identifies each panel by name.
QWidget *panel(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The order matters: layouts are registered, then the grids are built and named, and only then
// does LoadGridLayouts look them up by those names.
TfrmGjk::TfrmGjk(TSysConfig &config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmGjk"));
    setWindowTitle(QStringLiteral("构件库维护"));
    setAttribute(Qt::WA_DeleteOnClose);
    registerComponentGridLayouts();
    buildWindow();
    LoadGridLayouts(*this, m_config);
    // A database error in an edit is shown and the window stays as it is.
    connect(m_params, &ui::StringGrid::cellEdited, this,
        ui::guarded([this](int col, int row, const QString &id) { storeEdit(m_params, col, row, id); }));
    connect(m_formulas, &ui::StringGrid::cellEdited, this,
        ui::guarded([this](int col, int row, const QString &id) { storeEdit(m_formulas, col, row, id); }));
    // FillLibraryCombo selects the library named in the settings among those found.
    m_libraries = FindComponentLibraries();
    FillLibraryCombo(*m_combo, m_libraries, m_config.GetGJKName());
    // The first library is attached by hand before currentIndexChanged is connected, so filling
    // the combo at construction does not load a library a second time.
    ui::runGuarded([this] { cmbGJKChange(); }, this);
    connect(m_combo, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cmbGJKChange(); }));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, ui::guarded([this] { dxdtGJKChange(); }));
}

// The children outlive this part of the object while QWidget tears them down; their signals
// must not reach handlers of a window that is half gone.
TfrmGjk::~TfrmGjk()
{
    // The picture view is not in this list, so its context-menu connection is left in place.
    for (QObject *child : { static_cast<QObject *>(m_tree), static_cast<QObject *>(m_combo),
             static_cast<QObject *>(m_params), static_cast<QObject *>(m_formulas) })
        child->disconnect(this);
}

// split1 holds the left panel (tree and tool bar in split2, library chooser below) and split3;
// split3 holds the parameter grid and picture side by side above, and the formula grid below.
void TfrmGjk::buildWindow()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split1 = new QSplitter(Qt::Horizontal, this);
    split1->setObjectName(QStringLiteral("cxSplitter1"));
    outer->addWidget(split1);

    QWidget *left = panel("RzPanel2", split1);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *split2 = new QSplitter(Qt::Vertical, left);
    split2->setObjectName(QStringLiteral("cxSplitter2"));
    // SetUpComponentTree binds the tree to m_components, the query on this window's own
    // connection.
    m_tree = new ui::DBTreeView(split2);
    SetUpComponentTree(*m_tree, m_components);
    auto *tools = new QToolBar(split2);
    tools->setObjectName(QStringLiteral("RzToolbar3"));
    // The tree is read-only here: its editing commands are shown and disabled.
    for (const char *caption : { "增加同级目录", "增加下级目录", "上移", "下移", "删除目录" })
        tools->addAction(QString::fromUtf8(caption))->setEnabled(false);
    // The action is parented to the window, so it lives as long as the window does.
    auto *compress = new QAction(QStringLiteral("对整个构件库的图片进行压缩，只能压缩一次"), this);
    compress->setObjectName(QStringLiteral("RzToolButton1"));
    addAction(compress); // in no tool bar: the command exists without a control
    connect(compress, &QAction::triggered, this, ui::guarded([this] { RzToolButton1Click(); }));
    leftLayout->addWidget(split2, 1);
    QWidget *choose = panel("RzPanel6", left);
    auto *chooseLayout = new QHBoxLayout(choose);
    chooseLayout->setContentsMargins(2, 2, 2, 2);
    chooseLayout->addWidget(new QLabel(QStringLiteral("选构件库"), choose));
    m_combo = new QComboBox(choose);
    m_combo->setObjectName(QStringLiteral("cmbGJK"));
    chooseLayout->addWidget(m_combo, 1);
    leftLayout->addWidget(choose);

    auto *split3 = new QSplitter(Qt::Vertical, split1);
    split3->setObjectName(QStringLiteral("cxSplitter3"));
    auto *upper = new QSplitter(Qt::Horizontal, split3);
    upper->setObjectName(QStringLiteral("RzSplitter1"));
    m_params = new ui::StringGrid(upper);
    m_params->setObjectName(QStringLiteral("asgWHGJCS"));
    m_params->setToolTip(QStringLiteral("鼠标右键菜单..."));
    QWidget *back = panel("pnlGJImageBK", upper);
    back->setStyleSheet(QStringLiteral("#pnlGJImageBK { background: black; }"));
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = new ComponentPictureView(back);
    m_picture->setToolTip(QStringLiteral("鼠标右键菜单..."));
    backLayout->addWidget(m_picture);
    QWidget *bottom = panel("RzPanel5", split3);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_formulas = new ui::StringGrid(bottom);
    m_formulas->setObjectName(QStringLiteral("asgWHGJGS"));
    m_formulas->setToolTip(QStringLiteral("鼠标右键菜单..."));
    bottomLayout->addWidget(m_formulas);
    // These are starting pixel sizes; for example, the tree side gets 233 of 1033 pixels.
    split1->setSizes({ 233, 800 });
    upper->setSizes({ 310, 690 });
    split3->setSizes({ 360, 240 });

    auto *pictureMenu = new QMenu(this);
    pictureMenu->setObjectName(QStringLiteral("PopMenuGJK"));
    pictureMenu->addAction(QStringLiteral("导入保存图片"), this, ui::guarded([this] { N1Click(); }))
        ->setObjectName(QStringLiteral("N1"));
    pictureMenu->addAction(QStringLiteral("导出图片"), this, ui::guarded([this] { exportPicture(); }));
    pictureMenu->addAction(QStringLiteral("清空图片"), this, ui::guarded([this] { clearPicture(); }));
    // customContextMenuRequested gives a point in the view's own coordinates, so it is mapped to
    // the screen before the menu pops up.
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this,
        [this, pictureMenu](const QPoint &p) { pictureMenu->popup(m_picture->mapToGlobal(p)); });

    auto *paramMenu = new QMenu(this);
    paramMenu->setObjectName(QStringLiteral("PopMenuPara"));
    paramMenu->addAction(QStringLiteral("增加参数"), this, ui::guarded([this] { addParameter(); }));
    // "插入参数" is shown but disabled, like "插入" and "校验" in the formula menu.
    paramMenu->addAction(QStringLiteral("插入参数"))->setEnabled(false);
    paramMenu->addAction(QStringLiteral("删除参数"), this, ui::guarded([this] { MenuItem3Click(); }))
        ->setObjectName(QStringLiteral("MenuItem3"));
    paramMenu->addAction(QStringLiteral("表头设置"), this, ui::guarded([this] { editColumns(*m_params); }))
        ->setObjectName(QStringLiteral("N5"));
    m_params->setPopupMenu(paramMenu);

    auto *formulaMenu = new QMenu(this);
    formulaMenu->setObjectName(QStringLiteral("PopMenuGS"));
    formulaMenu->addAction(QStringLiteral("增加"), this, ui::guarded([this] { addFormula(); }));
    formulaMenu->addAction(QStringLiteral("插入"))->setEnabled(false);
    formulaMenu->addAction(QStringLiteral("删除"), this, ui::guarded([this] { MenuItem6Click(); }))
        ->setObjectName(QStringLiteral("MenuItem6"));
    formulaMenu->addAction(QStringLiteral("校验"))->setEnabled(false);
    formulaMenu
        ->addAction(QStringLiteral("表头设置"), this, ui::guarded([this] { editColumns(*m_formulas); }))
        ->setObjectName(QStringLiteral("N6"));
    m_formulas->setPopupMenu(formulaMenu);
}

// When ChooseComponentLibrary fails, nothing is refreshed and libraryChanged is not emitted, so
// listeners hear only of libraries that were actually attached.
void TfrmGjk::cmbGJKChange()
{
    if (!ChooseComponentLibrary(this, *m_combo, m_config, m_db, m_components, *m_tree, m_libraries))
        return;
    // The shown component is refreshed before the signal goes out.
    dxdtGJKChange();
    Q_EMIT libraryChanged(m_combo->currentText());
}

void TfrmGjk::dxdtGJKChange()
{
    const QString key = m_tree->currentKey();
    // toLongLong gives 0 for an empty or non-numeric key; this is the "no component" value that
    // every command tests.
    m_current = key.toLongLong();
    if (!m_db.isOpen() || key.isEmpty()) {
        m_picture->clearPicture();
        return;
    }
    // ShowComponent fills the picture and both grids from the library for this component.
    ShowComponent(m_db, m_current, *m_picture, *m_params, *m_formulas);
}

// Row 0 is the header. A row's key is the TRowSign held in column 0. Blank rows, or rows whose
// sign is not numeric, give 0, which callers take as nothing to act on.
qint64 TfrmGjk::rowKey(ui::StringGrid *grid) const
{
    const int row = grid->currentRow();
    const auto *sign = row > 0 ? grid->cellObjectAs<TRowSign>(0, row) : nullptr;
    return sign && TRowSign::IsNumeric(sign->AsString()) ? sign->AsString().toLongLong() : 0;
}

// Blank rows have no numeric sign and some columns have no id; edits in them are not stored.
void TfrmGjk::storeEdit(ui::StringGrid *grid, int col, int row, const QString &columnId)
{
    const auto *sign = grid->cellObjectAs<TRowSign>(0, row);
    if (!sign || !TRowSign::IsNumeric(sign->AsString()) || columnId.isEmpty())
        return;
    ComponentLibrary library(m_db);
    const qint64 id = sign->AsString().toLongLong();
    const QString text = grid->cellText(col, row);
    catalogue::storeCellEdit(
        [&] {
            // The grid that raised the edit decides whether the parameter table or the formula
            // table is written.
            if (grid == m_params)
                (void)library.storeParameterText(id, columnId, text);
            else
                (void)library.storeFormulaText(id, columnId, text);
        },
        // The grids are filled again from the library once the editor has closed.
        [this] {
            // Queued so that the grids are rebuilt only after this cellEdited handler and the
            // editor have returned, not underneath them.
            QMetaObject::invokeMethod(this, ui::guarded([this] { dxdtGJKChange(); }), Qt::QueuedConnection);
        });
}

void TfrmGjk::editColumns(ui::StringGrid &grid)
{
    // The layouts of this window are not stored: the columns last until it closes.
    if (EditGridColumns(grid, colorFromSettings(m_config.GetSelectedNodeColor(), QColor()), this))
        dxdtGJKChange();
}

// The question comes first. If the current row has no key, nothing is deleted and the view is not
// refreshed.
void TfrmGjk::MenuItem3Click()
{
    if (ui::DialogService::instance().question(this, QStringLiteral("是否删除当前选择的变量参数？"))
        != ui::DialogService::Answer::Yes)
        return;
    if (const qint64 id = rowKey(m_params)) {
        ComponentLibrary(m_db).deleteParameter(id);
        dxdtGJKChange();
    }
}

void TfrmGjk::MenuItem6Click()
{
    if (ui::DialogService::instance().question(this, QStringLiteral("是否删除当前选择的公式？"))
        != ui::DialogService::Answer::Yes)
        return;
    if (const qint64 id = rowKey(m_formulas)) {
        ComponentLibrary(m_db).deleteFormula(id);
        dxdtGJKChange();
    }
}

// The whole file is read into memory. importPicture stores it; if it fails, the message is shown
// and the picture on screen stays as it was.
void TfrmGjk::N1Click()
{
    if (m_current == 0)
        return;
    ui::DialogService &dialogs = ui::DialogService::instance();
    const QString file
        = dialogs.openFileName(this, QStringLiteral("导入图片"), QString(), ui::filters::metafile());
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        dialogs.information(this, QStringLiteral("无法读取文件“%1”。").arg(file));
        return;
    }
    const QByteArray bytes = in.readAll();
    const Status stored = ComponentLibrary(m_db).importPicture(m_current, bytes);
    if (!stored) {
        dialogs.information(this, stored.message());
        return;
    }
    // The view is set from the same bytes. If they do not parse as a metafile, an empty Metafile
    // is shown instead.
    m_picture->setPicture(metafile::Metafile::fromBytes(bytes).valueOr(metafile::Metafile()));
}

void TfrmGjk::exportPicture()
{
    if (m_current == 0)
        return;
    ui::DialogService &dialogs = ui::DialogService::instance();
    // The blob is stored packed: UnpackComponentPicture turns it back into file bytes before they
    // are written.
    const QByteArray blob = ComponentLibrary(m_db).pictureBlob(m_current);
    // With no stored picture, the message is shown before any file dialog opens.
    if (blob.isEmpty()) {
        dialogs.information(this, QStringLiteral("该构件没有图形。"));
        return;
    }
    const QString file
        = dialogs.saveFileName(this, QStringLiteral("导出图片"), QString(), ui::filters::metafile());
    if (file.isEmpty())
        return;
    if (!fs::replaceFile(file, UnpackComponentPicture(blob)))
        dialogs.information(this, QStringLiteral("无法写入文件“%1”。").arg(file));
}

void TfrmGjk::clearPicture()
{
    if (m_current == 0)
        return;
    // The id goes in as a plain number, so only this component's row loses its picture.
    m_db.execute(QStringLiteral("Update gj Set imageBlob=Null Where id=") + QString::number(m_current));
    m_picture->clearPicture();
}

void TfrmGjk::addParameter()
{
    if (m_current == 0)
        return;
    // The new row sorts after the existing ones: with 3 parameters it gets sort 4, an empty name
    // and explanation, and value 0.
    const int next = static_cast<int>(ComponentLibrary(m_db).parameters(m_current).size()) + 1;
    m_db.execute(
        QStringLiteral("Insert into gjcs (gjid, csmc, Explain, cs_value, sort) Values (%1, '', '', 0, %2)")
            .arg(m_current)
            .arg(next));
    dxdtGJKChange();
}

void TfrmGjk::addFormula()
{
    if (m_current == 0)
        return;
    // As for parameters: with 5 formulas the new one gets sort 6 and empty texts.
    const int next = static_cast<int>(ComponentLibrary(m_db).formulas(m_current).size()) + 1;
    m_db.execute(QStringLiteral(
        "Insert into gjgs (gjid, gsmc, gs, generated_gs, result, sort) Values (%1, '', '', '', 0, %2)")
                     .arg(m_current)
                     .arg(next));
    dxdtGJKChange();
}

void TfrmGjk::RzToolButton1Click()
{
    if (!m_db.isOpen())
        return;
    // compressAllPictures returns how many components' pictures it compressed; that count is
    // reported.
    const int count = ComponentLibrary(m_db).compressAllPictures();
    ui::DialogService::instance().information(this, QStringLiteral("已压缩 %1 个构件的图形。").arg(count));
}

} // namespace jss
