#include "catalogue/libraries/TfrmWHQDK.h"

#include "catalogue/libraries/LibraryWindowSupport.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/jet/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/TRowSign.h"
#include "services/pinyin/Pinyin.h"
#include "services/store/Folders.h"
#include "services/ui/GridFill.h"
#include "services/ui/GridLayouts.h"
#include "services/ui/GridWindowLayouts.h"
#include "services/ui/QDLibraryTree.h"
#include "services/ui/SelectedNodeColor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace jss {

using catalogue::makeAction;

namespace {

const QString kCategory = QStringLiteral("清单库维护");

void registerLayout()
{
    static const bool done = [] {
        registerDefaultGridLayout(QStringLiteral("asgWHQDK"),
            {
                makeGridColumn(
                    QStringLiteral("序号"), 40, QStringLiteral("QD_ID"), QStringLiteral("xh"), 2, false),
                // Codes keep their leading zeros: text, never numbers.
                makeGridColumn(
                    QStringLiteral("清单编号"), 110, QStringLiteral("QD_NO"), QStringLiteral("QDBH")),
                makeGridColumn(
                    QStringLiteral("清单名称"), 220, QStringLiteral("QD_NA"), QStringLiteral("QDMC")),
                makeGridColumn(
                    QStringLiteral("单位"), 50, QStringLiteral("QD_DW"), QStringLiteral("QDDW"), 2),
                makeGridColumn(
                    QStringLiteral("计算规则"), 320, QStringLiteral("JSGZ"), QStringLiteral("JSGZ")),
                makeGridColumn(QStringLiteral("拼音缩写"), 90, QStringLiteral("QD_SX"),
                    QStringLiteral("QDSX"), 0, false),
            });
        return true;
    }();
    (void)done;
}

bool isColumn(const QString &columnId, const char *id)
{
    return columnId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

void tell(QWidget *parent, const QString &text)
{
    ui::DialogService::instance().information(parent, text);
}

QString missingLibraryMessage(const QString &file)
{
    return QStringLiteral("找不到清单库文件“%1”，清单库维护不能使用。请把这个文件放回程序文件夹的 Data "
                          "文件夹（可从程序的安装包中复制），然后重新打开清单库维护。")
        .arg(QDir::toNativeSeparators(file));
}

QString existingCodeMessage(const QString &code)
{
    return QStringLiteral("清单编号 '") + code + QStringLiteral("' 已经存在！");
}

// Where the program's bill library lies: the file the data module attached, else its place in
// the data folder.
QString billLibraryFile()
{
    if (DM && !DM->ddSysQD.databaseName().isEmpty())
        return DM->ddSysQD.databaseName();
    return GetDataPath() + QStringLiteral("清单库.mdb");
}

} // namespace

TfrmWHQDK::TfrmWHQDK(QWidget *parent)
    : QWidget(parent)
    , m_query(std::make_unique<jet::Query>(m_library, QStringLiteral("qryWHQDK")))
{
    setObjectName(QStringLiteral("frmWHQDK"));
    setWindowTitle(QStringLiteral("清单库维护"));
    resize(960, 560);
    registerLayout();

    auto *top = new QHBoxLayout;
    QAction *add = makeAction(this, "acAddQD", QStringLiteral("增加清单"), kCategory);
    QAction *del = makeAction(this, "acDeleteQD", QStringLiteral("删除清单"), kCategory);
    connect(add, &QAction::triggered, this, ui::guarded([this] { acAddQDExecute(); }));
    connect(del, &QAction::triggered, this, ui::guarded([this] { acDeleteQDExecute(); }));
    // The work-content and feature commands have no behaviour yet: present and disabled.
    for (const auto &[name, text] :
        { std::pair { "acSetWHXMTZGridInfo", "表格设置..." }, { "acSetWHQDZYGridInfo", "表格设置..." },
            { "acModifyQDZY", "修改" }, { "acAddQDZY", "增加" }, { "acDeleteQDZY", "删除" },
            { "acAddXMTZ", "增加" }, { "acDeleteXMTZ", "删除" }, { "acRenameXMTZ", "重命名" },
            { "acAddTZNR", "增加" }, { "acDeleteTZNR", "删除" }, { "acRenameQDZY", "重命名" } })
        makeAction(this, name, QString::fromUtf8(text), kCategory)->setEnabled(false);
    top->addWidget(catalogue::speedButton(this, "sbAddCL", add));
    top->addWidget(catalogue::speedButton(this, "sbDeleteCL", del));
    top->addSpacing(12);
    m_search = std::make_unique<catalogue::SearchBar>(catalogue::addSearchBar(this, top,
        { QStringLiteral("清单编号"), QStringLiteral("清单名称"), QStringLiteral("拼音缩写") }, "edtQD_SX",
        [this] { edtQD_SXChange(); }));
    top->addStretch();

    tvQD = new QTreeWidget(this);
    tvQD->setObjectName(QStringLiteral("tvQD"));
    tvQD->setHeaderHidden(true);
    ApplySelectedNodeColor(*tvQD, catalogue::catalogueConfig());
    connect(tvQD, &QTreeWidget::currentItemChanged, this,
        ui::guarded([this](QTreeWidgetItem *node, QTreeWidgetItem *) { tvQDChange(node); }));
    connect(tvQD, &QTreeWidget::itemExpanded, this, ui::guarded([this](QTreeWidgetItem *node) {
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        if (!node->parent())
            LoadSectorNodes(*tvQD, node, m_library, icon);
        else if (!node->parent()->parent())
            LoadQDNodes(*tvQD, node, m_library, icon);
    }));

    asgWHQDK = new ui::StringGrid(this);
    asgWHQDK->setObjectName(QStringLiteral("asgWHQDK"));
    asgWHQDK->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::DoubleClicked);
    asgWHQDK->setPopupMenu(catalogue::addGridLayoutCommand(
        this, *asgWHQDK, "acSetWHQDKGridInfo", "pmWHQDK", kCategory, [this] { RefreshBillGrid(); }));
    connect(asgWHQDK, &ui::StringGrid::cellEdited, this, [this](int col, int row, const QString &id) {
        // After the editor has closed: a new bill refills the grid. How the edit ended is known
        // only now.
        const bool moveOn = asgWHQDK->editEndedWithEnter();
        QMetaObject::invokeMethod(
            this,
            [this, col, row, id, moveOn] {
                ui::runGuarded([&] { asgWHQDKEditingDone(col, row, id, moveOn); }, this);
            },
            Qt::QueuedConnection);
    });

    splTV = new QSplitter(Qt::Horizontal, this);
    splTV->setObjectName(QStringLiteral("splTV"));
    splTV->addWidget(tvQD);
    splTV->addWidget(asgWHQDK);
    splTV->setStretchFactor(1, 1);
    splTV->setSizes({ 260, 700 });

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(splTV, 1);

    LoadGridLayouts(*this, catalogue::catalogueConfig());
    // Edits and deletes find their row by QD_ID, whatever column a stored layout keyed the rows
    // by: a code may stand in both editions.
    if (TGridColProp *key = gridColProp(*asgWHQDK, 0))
        key->xmlAttrName = QStringLiteral("QD_ID");
    ui::runGuarded(
        [this] {
            if (!OpenDatabase(m_library, billLibraryFile())) {
                tell(this, missingLibraryMessage(m_library.databaseName()));
                return;
            }
            LoadQDLibraryTree(*tvQD, m_library, style()->standardIcon(QStyle::SP_DirIcon));
        },
        this);
}

TfrmWHQDK::~TfrmWHQDK()
{
    // An editor still open commits while the children are torn down: that edit must not reach
    // a window that is half gone.
    asgWHQDK->disconnect(this);
    SaveGridLayoutsOnClose(*this);
}

bool TfrmWHQDK::BillCodeExists(const QString &code)
{
    jet::Query q(m_library);
    q.setSql(QStringLiteral("Select count(*) as cnt from QDK WHere QD_NO=") + jet::quotedSql(code));
    q.open();
    return q.fieldByName(QStringLiteral("cnt")).asInteger() > 0;
}

qint64 TfrmWHQDK::rowId(int row) const
{
    bool ok = false;
    const qint64 id = catalogue::rowKeyText(*asgWHQDK, row).toLongLong(&ok);
    return ok ? id : 0;
}

void TfrmWHQDK::fillGrid(const QString &sql)
{
    m_added.clear();
    m_query->close();
    m_query->setSql(sql);
    m_query->open();
    FillGridFromQuery(*asgWHQDK, *m_query, true, true, 0);
}

void TfrmWHQDK::RefreshBillGrid()
{
    if (m_query->sql().isEmpty())
        return;
    m_query->close();
    m_query->open();
    FillGridFromQuery(*asgWHQDK, *m_query, true, true, 0);
    // A bill just added must not vanish because the statement does not match it (a bill has
    // no name, no edition or a code outside the node when it is added): it follows the rows.
    int last = 0;
    QList<qint64> shown;
    for (int r = 1; r < asgWHQDK->rowCount(); ++r)
        if (const qint64 id = rowId(r)) {
            shown << id;
            last = r;
        }
    for (const qint64 id : std::as_const(m_added)) {
        if (shown.contains(id))
            continue;
        jet::Query added(m_library);
        added.setSql(QStringLiteral("Select * from QDK Where QD_ID=") + QString::number(id));
        added.open();
        if (added.recordCount() == 0)
            continue;
        asgWHQDK->setRowCount(last + 1);
        FillGridFromQuery(*asgWHQDK, added, false, true, 0);
        last = asgWHQDK->rowCount() - 1;
    }
    // Row numbers in order of the rows shown, the added ones included.
    for (int r = 1; r <= last; ++r)
        if (rowId(r))
            asgWHQDK->setCellText(0, r, QString::number(r));
}

void TfrmWHQDK::tvQDChange(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString code = qdNodeKey(node);
    fillGrid(QStringLiteral("Select * from QDK  Where QD_NO Like ") + jet::quotedSql(code + QLatin1Char('*'))
        + QStringLiteral(" or QD_NO Like ") + jet::quotedSql(QStringLiteral("闽") + code + QLatin1Char('*'))
        + QStringLiteral(" Order by QD_ID"));
}

void TfrmWHQDK::edtQD_SXChange()
{
    // Said once when the window opened, not again at every key typed.
    if (DatabaseFileMissing(m_library))
        return;
    static const QString fields[]
        = { QStringLiteral("QD_NO"), QStringLiteral("QD_NA"), QStringLiteral("QD_SX") };
    const int index = std::clamp(m_search->field->currentIndex(), 0, 2);
    fillGrid(catalogue::librarySearchSql(QStringLiteral("QDK"), fields[index], m_search->text->text(),
        m_search->exact->isChecked(), QStringLiteral("QD_NO")));
}

void TfrmWHQDK::acAddQDExecute()
{
    // A grid without rows still shows blank rows: the new row takes the first blank one at the
    // end, so it is never hidden below them.
    const auto blank = [this](int row) {
        if (!catalogue::rowKeyText(*asgWHQDK, row).isEmpty())
            return false;
        for (int c = 1; c < asgWHQDK->columnCount(); ++c)
            if (!asgWHQDK->cellText(c, row).isEmpty())
                return false;
        return true;
    };
    int row = asgWHQDK->rowCount();
    while (row > 1 && blank(row - 1))
        --row;
    if (row == asgWHQDK->rowCount())
        asgWHQDK->setRowCount(row + 1);
    asgWHQDK->setCellText(0, row, QString::number(row));
    asgWHQDK->setCurrentCell(std::max(1, ColumnIndexByID(QStringLiteral("QDBH"), *asgWHQDK)), row);
    asgWHQDK->setFocus();
}

void TfrmWHQDK::acDeleteQDExecute()
{
    if (!catalogue::confirmed(this, QStringLiteral("是否删除当前选择的清单项目？")))
        return;
    for (const int row : asgWHQDK->selectedRows())
        if (const qint64 id = rowId(row))
            deleteBill(id);
    RefreshBillGrid();
}

namespace {

// The code a bill row holds now; empty when the row is gone.
QString codeOf(jet::Database &library, qint64 id)
{
    jet::Query q(library);
    q.setSql(QStringLiteral("Select QD_NO from QDK Where QD_ID=") + QString::number(id));
    q.open();
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("QD_NO")).asString();
}

// Whether a bill other than `id` carries the code: its work contents and features are then
// that bill's too.
bool codeSharedBeyond(jet::Database &library, const QString &code, qint64 id)
{
    jet::Query q(library);
    q.setSql(QStringLiteral("Select count(*) as cnt from QDK Where QD_NO=") + jet::quotedSql(code)
        + QStringLiteral(" and QD_ID<>") + QString::number(id));
    q.open();
    return q.fieldByName(QStringLiteral("cnt")).asInteger() > 0;
}

// The section a tree node stands for: the node itself when it is one of its edition's sections,
// else its parent when that is; empty otherwise.
QString sectionOfNode(jet::Database &library, const QTreeWidgetItem *node, const QString &edition)
{
    for (const QTreeWidgetItem *n : { node, static_cast<const QTreeWidgetItem *>(node->parent()) }) {
        if (!n)
            break;
        jet::Query q(library);
        q.setSql(QStringLiteral("Select count(*) as cnt from Sector Where QDLB=") + jet::quotedSql(edition)
            + QStringLiteral(" and SE_NO=") + jet::quotedSql(qdNodeKey(n)));
        q.open();
        if (q.fieldByName(QStringLiteral("cnt")).asInteger() > 0)
            return qdNodeKey(n);
    }
    return QString();
}

} // namespace

void TfrmWHQDK::deleteBill(qint64 id)
{
    jet::Transaction work(m_library);
    const QString code = codeOf(m_library, id);
    if (!codeSharedBeyond(m_library, code, id)) {
        const QString quoted = jet::quotedSql(code);
        m_library.execute(QStringLiteral("Delete from XMTZ Where QD_NO=") + quoted);
        m_library.execute(QStringLiteral("Delete from QDZY Where QD_NO=") + quoted);
    }
    m_library.execute(QStringLiteral("Delete from QDK Where QD_ID=") + QString::number(id));
    work.commit();
}

void TfrmWHQDK::asgWHQDKEditingDone(int col, int row, const QString &columnId, bool moveOn)
{
    if (row < 1 || row >= asgWHQDK->rowCount())
        return;
    const qint64 id = rowId(row);
    if (id == 0) {
        addBill(col, row, columnId);
        return;
    }
    const QString text = asgWHQDK->cellText(col, row);
    const QString where = QStringLiteral(" Where QD_ID=") + QString::number(id);
    if (isColumn(columnId, "QDBH")) {
        changeCode(row, id, text);
    } else {
        const QString field = isColumn(columnId, "QDMC") ? QStringLiteral("QD_NA")
            : isColumn(columnId, "QDDW")                 ? QStringLiteral("QD_DW")
            : isColumn(columnId, "JSGZ")                 ? QStringLiteral("JSGZ")
                                                         : QString();
        if (!field.isEmpty()) {
            // A new name brings its pinyin initials along.
            const QString initials = field == QStringLiteral("QD_NA")
                ? QStringLiteral(",QD_SX=") + jet::quotedSql(GetPYCode(text, PYKeepSymbols, 255))
                : QString();
            catalogue::storeCellEdit(
                [&] {
                    m_library.execute(QStringLiteral("Update QDK Set ") + field + QLatin1Char('=')
                        + jet::quotedSql(text) + initials + where);
                },
                [&] {
                    asgWHQDK->setCellText(col, row,
                        catalogue::storedText(m_library, QStringLiteral("QDK"), field,
                            QStringLiteral("QD_ID=") + QString::number(id)));
                });
        }
    }
    // Down, Up, Tab and clicks have moved the cursor themselves: a second move would send the
    // next value into a cell the user never chose.
    if (!moveOn)
        return;
    asgWHQDK->setCurrentCell(col, row);
    MoveToNextEditableCell(*asgWHQDK);
}

void TfrmWHQDK::addBill(int col, int row, const QString &columnId)
{
    const QString code = asgWHQDK->cellText(col, row);
    if (!isColumn(columnId, "QDBH")) {
        tell(this, QStringLiteral("请先输入清单编号！"));
        return;
    }
    if (BillCodeExists(code)) {
        tell(this, existingCodeMessage(code));
        return;
    }
    if (code.size() < 9) {
        tell(this, QStringLiteral("请输入九位的清单编号！"));
        return;
    }
    // The edition of the tree's node, so that the bill shows in that edition's tree and
    // listings; without a node it has none.
    QTreeWidgetItem *node = tvQD->currentItem();
    const QString edition = node ? QDLBOfNode(node) : QString();
    // A section chosen in the tree, or a bill under one, files the new bill in that section.
    const QString section = node ? sectionOfNode(m_library, node, edition) : QString();
    jet::Transaction work(m_library);
    if (edition.isEmpty())
        m_library.execute(
            QStringLiteral("Insert into QDK(QD_NO) Values(") + jet::quotedSql(code) + QLatin1Char(')'));
    else
        m_library.execute(QStringLiteral("Insert into QDK(QD_NO,QDLB,SE_NO) Values(") + jet::quotedSql(code)
            + QLatin1Char(',') + jet::quotedSql(edition) + QLatin1Char(',')
            + (section.isEmpty() ? QStringLiteral("Null") : jet::quotedSql(section)) + QLatin1Char(')'));
    jet::Query added(m_library);
    added.setSql(QStringLiteral("Select Max(QD_ID) as id from QDK"));
    added.open();
    const qint64 id = added.fieldByName(QStringLiteral("id")).asInteger();
    work.commit();
    m_added << id;
    RefreshBillGrid();
    // The cursor stays on the new bill, for its name next.
    for (int r = 1; r < asgWHQDK->rowCount(); ++r)
        if (rowId(r) == id) {
            asgWHQDK->setCurrentCell(std::max(1, ColumnIndexByID(QStringLiteral("QDMC"), *asgWHQDK)), r);
            break;
        }
}

void TfrmWHQDK::changeCode(int row, qint64 id, const QString &code)
{
    const QString old = codeOf(m_library, id);
    if (code == old)
        return;
    const int codeColumn = ColumnIndexByID(QStringLiteral("QDBH"), *asgWHQDK);
    // A bill without a code could no longer be found by its code.
    if (code.isEmpty()) {
        tell(this, QStringLiteral("请先输入清单编号！"));
        asgWHQDK->setCellText(codeColumn, row, old);
        return;
    }
    if (BillCodeExists(code)) {
        tell(this, existingCodeMessage(code));
        // Nothing was written: the cell shows the code the library still has.
        asgWHQDK->setCellText(codeColumn, row, old);
        return;
    }
    // Only this bill changes. Its work contents and features go with it; while another bill
    // (the other edition's) still carries the old code, that bill keeps them and this one takes
    // a copy. All of it is written, or none.
    jet::Transaction work(m_library);
    const bool shared = codeSharedBeyond(m_library, old, id);
    const QString from = jet::quotedSql(old);
    const QString to = jet::quotedSql(code);
    m_library.execute(
        QStringLiteral("Update QDK Set QD_NO=") + to + QStringLiteral(" Where QD_ID=") + QString::number(id));
    if (shared) {
        m_library.execute(QStringLiteral("Insert into QDZY(QD_NO,CT_ID,GC_NR) Select ") + to
            + QStringLiteral(",CT_ID,GC_NR from QDZY Where QD_NO=") + from + QStringLiteral(" Order by ID"));
        m_library.execute(QStringLiteral("Insert into XMTZ(QD_NO,TZ_NA) Select ") + to
            + QStringLiteral(",TZ_NA from XMTZ Where QD_NO=") + from + QStringLiteral(" Order by ID"));
    } else {
        const QString set = QStringLiteral(" Set QD_NO=") + to + QStringLiteral(" Where QD_NO=") + from;
        m_library.execute(QStringLiteral("Update QDZY") + set);
        m_library.execute(QStringLiteral("Update XMTZ") + set);
    }
    work.commit();
}

void ShowBillLibraryMaintenance(ProjectHost &host)
{
    catalogue::showOrCreateMdiChild(
        catalogue::hostMdiArea(host), TfrmWHQDK::staticMetaObject, [] { return new TfrmWHQDK; });
}

} // namespace jss
