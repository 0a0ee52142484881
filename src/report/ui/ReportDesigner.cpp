/*
 * A dialog that edits its own copy of a template through three views kept in step. The tree holds
 * page, band and cell nodes, each carrying its band and cell index in Qt::UserRole and UserRole +
 * 1, with -1 for none. Selecting a node rebuilds the property form, whose editors write straight
 * into m_template and then call changed(). changed() relabels the node, rewrites the source text
 * and restarts a 300 ms single-shot timer that prepares a fresh preview. Text typed in the source
 * tab only takes effect through applySource, and only save writes the file.
 */
#include "report/ui/ReportDesigner.h"

#include "platform/ui/DialogService.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jss::report {

namespace {

// Indexed by BandKind cast to int, both for captions and as the kind combo's items, so the order
// must follow the enum.
const QStringList kindCaptions
    = { QStringLiteral("标题"), QStringLiteral("页眉"), QStringLiteral("表头"), QStringLiteral("分组头"),
          QStringLiteral("明细"), QStringLiteral("分组尾"), QStringLiteral("合计"), QStringLiteral("页脚") };

// Kind caption, then, where set, the name, the condition in brackets and the group key; e.g. a
// detail band named A grouped by K reads 明细：A 按K.
QString bandCaption(const ReportBand &b)
{
    QString s = kindCaptions.value(static_cast<int>(b.kind));
    if (!b.name.isEmpty())
        s += QStringLiteral("：") + b.name;
    if (!b.condition.isEmpty())
        s += QStringLiteral(" [") + b.condition + QLatin1Char(']');
    if (!b.groupKey.isEmpty())
        s += QStringLiteral(" 按") + b.groupKey;
    return s;
}

// The value is set after the range, so it is clamped into 0..max; no signal is connected yet, so
// this never reaches the template.
QDoubleSpinBox *lengthBox(double value, double max = 2000)
{
    auto *b = new QDoubleSpinBox;
    b->setRange(0, max);
    b->setDecimals(1);
    b->setSuffix(QStringLiteral(" mm"));
    b->setValue(value);
    return b;
}

} // namespace

ReportDesigner::ReportDesigner(const ReportTemplate &tpl, const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_template(tpl)
    , m_path(path)
{
    setObjectName(QStringLiteral("RMGridDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(path));
    // Room for the band tree, the properties and the preview, but never past the screen: a
    // laptop's 1366×768 would hide the buttons at the bottom.
    QSize size(1200, 800);
    // Keeps the dialog within 90 % of the available area of the parent's screen, or of the primary
    // screen when there is no parent.
    if (const QScreen *on = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(on->availableGeometry().size() * 9 / 10);
    resize(size);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    layout->addWidget(bar);
    // Each tool bar action gets an object name so tests can find it.
    const auto add = [&](const QString &name, const QString &text, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("acSaveTemplate"), QStringLiteral("保存"), [this] { save(); });
    bar->addSeparator();
    add(QStringLiteral("acAddBand"), QStringLiteral("添加明细区域"), [this] { addBand(BandKind::Detail); });
    add(QStringLiteral("acAddCell"), QStringLiteral("添加单元格"), [this] { addCell(); });
    add(QStringLiteral("acRemove"), QStringLiteral("删除"), [this] { removeSelected(); });
    bar->addSeparator();
    add(QStringLiteral("acApplySource"), QStringLiteral("应用源码"), [this] { applySource(); });
    add(QStringLiteral("acClose"), QStringLiteral("关闭"), [this] { close(); });

    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    auto *left = new QSplitter(Qt::Vertical, split);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("tvBands"));
    m_tree->setHeaderLabel(QStringLiteral("页面、区域和单元格"));
    auto *scroll = new QScrollArea(left);
    scroll->setWidgetResizable(true);
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("pnlProperties"));
    m_formLayout = new QFormLayout(m_form);
    scroll->setWidget(m_form);
    m_tabs = new QTabWidget(split);
    m_preview = new ReportPreview(m_tabs);
    m_preview->setObjectName(QStringLiteral("pvDesign"));
    m_preview->setDocumentName(QFileInfo(path).completeBaseName());
    m_source = new QPlainTextEdit(m_tabs);
    m_source->setObjectName(QStringLiteral("edtSource"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_tabs->addTab(m_preview, QStringLiteral("预览"));
    m_tabs->addTab(m_source, QStringLiteral("源码"));
    left->setSizes({ 330, 420 });
    split->setStretchFactor(1, 2);
    split->setSizes({ 420, 780 });

    // Single shot and restarted on each change, so a burst of edits less than 300 ms apart
    // prepares the preview once, 300 ms after the last.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(300);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    // Any change of the current node, whether by the user or in code, rebuilds the form.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showProperties(); });

    rebuildTree();
    // Starts on the page node so the form shows the page settings.
    selectNode(-1);
    m_source->setPlainText(QString::fromUtf8(writeTemplate(m_template)));
    // Marks the generated text as unedited, so isModified reflects only what the user types there.
    m_source->document()->setModified(false);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::setDataSets(std::function<jet::DataSource *(const QString &)> lookup)
{
    m_dataSets = std::move(lookup);
    // Unlike form edits, new data sets or variables prepare the preview at once, not through the
    // timer.
    refreshPreview();
}

void ReportDesigner::setVariables(const QHash<QString, QString> &variables)
{
    m_variables = variables;
    refreshPreview();
}

void ReportDesigner::rebuildTree()
{
    // clear() and the inserts change the current item; the flag keeps showProperties from building
    // a form over a half-built tree. Each caller selects a node afterwards through selectNode.
    m_building = true;
    m_tree->clear();
    auto *page = new QTreeWidgetItem(m_tree,
        { QStringLiteral("页面 %1%2")
                .arg(m_template.page.paper,
                    m_template.page.landscape ? QStringLiteral(" 横向") : QString()) });
    page->setData(0, Qt::UserRole, -1);
    page->setData(0, Qt::UserRole + 1, -1);
    for (int b = 0; b < static_cast<int>(m_template.bands.size()); ++b) {
        const ReportBand &band = m_template.bands[static_cast<size_t>(b)];
        auto *bi = new QTreeWidgetItem(page, { bandCaption(band) });
        bi->setData(0, Qt::UserRole, b);
        bi->setData(0, Qt::UserRole + 1, -1);
        for (int c = 0; c < static_cast<int>(band.cells.size()); ++c) {
            const QString text = band.cells[static_cast<size_t>(c)].text;
            // An empty cell text gets a placeholder caption so the node stays visible.
            auto *ci = new QTreeWidgetItem(bi, { text.isEmpty() ? QStringLiteral("(空)") : text });
            ci->setData(0, Qt::UserRole, b);
            ci->setData(0, Qt::UserRole + 1, c);
        }
    }
    m_tree->expandAll();
    m_building = false;
}

void ReportDesigner::selection(int &band, int &cell) const
{
    // With no current item both come back -1, the same as for the page node.
    band = -1;
    cell = -1;
    if (const QTreeWidgetItem *i = m_tree->currentItem()) {
        band = i->data(0, Qt::UserRole).toInt();
        cell = i->data(0, Qt::UserRole + 1).toInt();
    }
}

void ReportDesigner::selectNode(int band, int cell)
{
    QTreeWidgetItem *page = m_tree->topLevelItem(0);
    QTreeWidgetItem *target = page;
    // Indexes out of range fall back a level: a bad cell selects its band, a bad band selects the
    // page.
    if (page && band >= 0 && band < page->childCount()) {
        target = page->child(band);
        if (cell >= 0 && cell < target->childCount())
            target = target->child(cell);
    }
    m_tree->setCurrentItem(target);
    // Called directly as well, because setCurrentItem emits no change when the target is already
    // current, and the form must still follow.
    showProperties();
}

void ReportDesigner::showProperties()
{
    if (m_building)
        return;
    // removeRow deletes each row's widgets, so the previous node's editors and their connections
    // go with them.
    while (m_formLayout->rowCount() > 0)
        m_formLayout->removeRow(0);
    int b = -1, c = -1;
    selection(b, c);
    const auto row = [this](const QString &caption, const QString &name, QWidget *w) {
        w->setObjectName(name);
        m_formLayout->addRow(caption, w);
    };
    // Editors listen to textEdited or are connected only after their value is set, so filling the
    // form never calls changed().
    const auto textEdit = [&](const QString &caption, const QString &name, const QString &value,
                              std::function<void(const QString &)> set) {
        auto *e = new QLineEdit(value);
        connect(e, &QLineEdit::textEdited, this, [this, set](const QString &v) {
            set(v);
            changed();
        });
        row(caption, name, e);
    };
    const auto lengthEdit
        = [&](const QString &caption, const QString &name, double value, std::function<void(double)> set) {
              QDoubleSpinBox *e = lengthBox(value);
              connect(e, &QDoubleSpinBox::valueChanged, this, [this, set](double v) {
                  set(v);
                  changed();
              });
              row(caption, name, e);
          };
    const auto check
        = [&](const QString &caption, const QString &name, bool value, std::function<void(bool)> set) {
              auto *e = new QCheckBox;
              e->setChecked(value);
              connect(e, &QCheckBox::toggled, this, [this, set](bool v) {
                  set(v);
                  changed();
              });
              row(caption, name, e);
          };
    const auto choice = [&](const QString &caption, const QString &name, const QStringList &items, int value,
                            std::function<void(int)> set) {
        auto *e = new QComboBox;
        e->addItems(items);
        e->setCurrentIndex(value);
        connect(e, &QComboBox::currentIndexChanged, this, [this, set](int v) {
            set(v);
            changed();
        });
        row(caption, name, e);
    };

    // The setters hold references and pointers into m_template and its vectors. They stay valid
    // because every command that inserts or erases bands or cells, and applySource, rebuilds the
    // tree and selects a node, which rebuilds the form before another editor can fire.
    ReportTemplate &t = m_template;
    if (b < 0 || b >= static_cast<int>(t.bands.size())) {
        textEdit(QStringLiteral("数据集"), QStringLiteral("edtDataSet"), t.dataSet,
            [&t](const QString &v) { t.dataSet = v; });
        // Only A3, in any case, shows as index 1; every other paper shows as A4 and stays as
        // stored until the user picks an entry.
        choice(QStringLiteral("纸张"), QStringLiteral("cmbPaper"),
            { QStringLiteral("A4"), QStringLiteral("A3") },
            t.page.paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0 ? 1 : 0,
            [&t](int v) { t.page.paper = v == 1 ? QStringLiteral("A3") : QStringLiteral("A4"); });
        check(QStringLiteral("横向"), QStringLiteral("cbLandscape"), t.page.landscape,
            [&t](bool v) { t.page.landscape = v; });
        lengthEdit(QStringLiteral("左边距"), QStringLiteral("speLeft"), t.page.marginLeft,
            [&t](double v) { t.page.marginLeft = v; });
        lengthEdit(QStringLiteral("上边距"), QStringLiteral("speTop"), t.page.marginTop,
            [&t](double v) { t.page.marginTop = v; });
        lengthEdit(QStringLiteral("右边距"), QStringLiteral("speRight"), t.page.marginRight,
            [&t](double v) { t.page.marginRight = v; });
        lengthEdit(QStringLiteral("下边距"), QStringLiteral("speBottom"), t.page.marginBottom,
            [&t](double v) { t.page.marginBottom = v; });
        return;
    }
    const size_t bi = static_cast<size_t>(b);
    if (c < 0 || c >= static_cast<int>(t.bands[bi].cells.size())) {
        ReportBand *band = &t.bands[bi];
        // The combo index is the BandKind value itself, the same mapping kindCaptions relies on.
        choice(QStringLiteral("类型"), QStringLiteral("cmbBandKind"), kindCaptions,
            static_cast<int>(band->kind), [band](int v) { band->kind = static_cast<BandKind>(v); });
        textEdit(QStringLiteral("名称"), QStringLiteral("edtBandName"), band->name,
            [band](const QString &v) { band->name = v; });
        lengthEdit(QStringLiteral("高度"), QStringLiteral("speBandHeight"), band->height,
            [band](double v) { band->height = v; });
        textEdit(QStringLiteral("条件"), QStringLiteral("edtCondition"), band->condition,
            [band](const QString &v) { band->condition = v; });
        textEdit(QStringLiteral("分组字段"), QStringLiteral("edtGroupKey"), band->groupKey,
            [band](const QString &v) { band->groupKey = v; });
        check(QStringLiteral("与下一行同页"), QStringLiteral("cbKeepWithNext"), band->keepWithNext,
            [band](bool v) { band->keepWithNext = v; });
        return;
    }
    ReportCell *cell = &t.bands[bi].cells[static_cast<size_t>(c)];
    textEdit(QStringLiteral("文本"), QStringLiteral("edtCellText"), cell->text,
        [cell](const QString &v) { cell->text = v; });
    lengthEdit(QStringLiteral("左"), QStringLiteral("speCellX"), cell->x, [cell](double v) { cell->x = v; });
    lengthEdit(QStringLiteral("上"), QStringLiteral("speCellY"), cell->y, [cell](double v) { cell->y = v; });
    lengthEdit(QStringLiteral("宽"), QStringLiteral("speCellWidth"), cell->width,
        [cell](double v) { cell->width = v; });
    lengthEdit(QStringLiteral("高"), QStringLiteral("speCellHeight"), cell->height,
        [cell](double v) { cell->height = v; });
    textEdit(QStringLiteral("字体"), QStringLiteral("edtFont"), cell->fontFamily,
        [cell](const QString &v) { cell->fontFamily = v; });
    // Built by hand instead of with lengthBox: it has no mm suffix and ranges 1 to 200.
    auto *size = new QDoubleSpinBox;
    size->setRange(1, 200);
    size->setValue(cell->fontSize);
    connect(size, &QDoubleSpinBox::valueChanged, this, [this, cell](double v) {
        cell->fontSize = v;
        changed();
    });
    row(QStringLiteral("字号"), QStringLiteral("speFontSize"), size);
    check(QStringLiteral("粗体"), QStringLiteral("cbBold"), cell->bold, [cell](bool v) { cell->bold = v; });
    choice(QStringLiteral("水平对齐"), QStringLiteral("cmbAlign"),
        { QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右") }, static_cast<int>(cell->hAlign),
        [cell](int v) { cell->hAlign = static_cast<HAlign>(v); });
    choice(QStringLiteral("垂直对齐"), QStringLiteral("cmbVAlign"),
        { QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下") }, static_cast<int>(cell->vAlign),
        [cell](int v) { cell->vAlign = static_cast<VAlign>(v); });
    check(
        QStringLiteral("自动换行"), QStringLiteral("cbWrap"), cell->wrap, [cell](bool v) { cell->wrap = v; });
    check(QStringLiteral("左框线"), QStringLiteral("cbFrameLeft"), cell->frameLeft,
        [cell](bool v) { cell->frameLeft = v; });
    check(QStringLiteral("上框线"), QStringLiteral("cbFrameTop"), cell->frameTop,
        [cell](bool v) { cell->frameTop = v; });
    check(QStringLiteral("右框线"), QStringLiteral("cbFrameRight"), cell->frameRight,
        [cell](bool v) { cell->frameRight = v; });
    check(QStringLiteral("下框线"), QStringLiteral("cbFrameBottom"), cell->frameBottom,
        [cell](bool v) { cell->frameBottom = v; });
    textEdit(QStringLiteral("数字格式"), QStringLiteral("edtFormat"), cell->format,
        [cell](const QString &v) { cell->format = v; });
    check(QStringLiteral("零值不显示"), QStringLiteral("cbBlankZero"), cell->blankZero,
        [cell](bool v) { cell->blankZero = v; });
}

void ReportDesigner::changed()
{
    // The tree's captions follow the texts; the form stays as it is while the user types.
    int b = -1, c = -1;
    selection(b, c);
    if (QTreeWidgetItem *i = m_tree->currentItem()) {
        if (b >= 0 && c >= 0)
            i->setText(0, m_template.bands[static_cast<size_t>(b)].cells[static_cast<size_t>(c)].text);
        else if (b >= 0)
            i->setText(0, bandCaption(m_template.bands[static_cast<size_t>(b)]));
    }
    // Regenerating the source replaces any text typed there and not yet applied; it is then marked
    // unedited again.
    m_source->setPlainText(QString::fromUtf8(writeTemplate(m_template)));
    m_source->document()->setModified(false);
    m_modified = true;
    // Restarting the timer defers the preview until the edits pause.
    m_previewTimer->start();
}

bool ReportDesigner::isModified() const
{
    // m_modified covers form and structural edits; the document flag covers source text typed but
    // not applied.
    return m_modified || m_source->document()->isModified();
}

void ReportDesigner::done(int result)
{
    // Closing by the button, the window's frame or Escape: unsaved edits are offered for saving.
    if (isModified()) {
        // Yes applies pending source text first and then saves; a failure of either has already
        // shown its message and keeps the dialog open. No closes and drops the edits; Cancel or
        // any other answer keeps the dialog open.
        switch (ui::DialogService::instance().questionYesNoCancel(
            this, QStringLiteral("报表已经修改，是否保存？"))) {
        case ui::DialogService::Answer::Yes:
            if (m_source->document()->isModified() && !applySource())
                return;
            if (!save())
                return;
            break;
        case ui::DialogService::Answer::No:
            break;
        default:
            return;
        }
    }
    QDialog::done(result);
}

void ReportDesigner::addBand(BandKind kind)
{
    ReportBand band;
    band.kind = kind;
    band.height = 7;
    int b = -1, c = -1;
    selection(b, c);
    // New bands are 7 mm high and go after the selected band, or after the band of a selected
    // cell; with the page selected they go at the end. E.g. selecting band 2 inserts at index 3.
    const size_t at = b >= 0 ? static_cast<size_t>(b) + 1 : m_template.bands.size();
    m_template.bands.insert(m_template.bands.begin() + static_cast<std::ptrdiff_t>(at), band);
    rebuildTree();
    selectNode(static_cast<int>(at));
    changed();
}

void ReportDesigner::addCell()
{
    int b = -1, c = -1;
    selection(b, c);
    // Needs a band or a cell selected; with the page selected nothing happens.
    if (b < 0)
        return;
    ReportBand &band = m_template.bands[static_cast<size_t>(b)];
    ReportCell cell;
    cell.height = band.height;
    // The cell is always appended at the band's end, not after the selected cell, placed right of
    // the last cell and framed like it; e.g. a last cell at x 20 with width 30 gives x 50.
    if (!band.cells.empty()) {
        const ReportCell &last = band.cells.back();
        cell.x = last.x + last.width;
        cell.setFrame(last.framed());
    }
    band.cells.push_back(cell);
    rebuildTree();
    selectNode(b, static_cast<int>(band.cells.size()) - 1);
    changed();
}

void ReportDesigner::removeSelected()
{
    int b = -1, c = -1;
    selection(b, c);
    if (b < 0)
        return;
    std::vector<ReportBand> &bands = m_template.bands;
    // A selected cell is erased and its band selected next; a selected band is erased with all its
    // cells and the page is selected.
    if (c >= 0)
        bands[static_cast<size_t>(b)].cells.erase(bands[static_cast<size_t>(b)].cells.begin() + c);
    else
        bands.erase(bands.begin() + b);
    rebuildTree();
    selectNode(c >= 0 ? b : -1);
    changed();
}

bool ReportDesigner::applySource()
{
    Expected<ReportTemplate> tpl = readTemplate(m_source->toPlainText().toUtf8());
    // On failure the template, the tree and the unapplied source text all stay as they were.
    if (!tpl) {
        ui::DialogService::instance().information(this, tpl.message());
        return false;
    }
    m_template = std::move(*tpl);
    rebuildTree();
    selectNode(-1);
    m_source->document()->setModified(false);
    // Counts as an unsaved edit, since the template may now differ from the file.
    m_modified = true;
    refreshPreview();
    return true;
}

bool ReportDesigner::save()
{
    // On failure the message is shown and every modified flag is kept, so closing asks again.
    if (Status s = saveTemplateFile(m_path, m_template); !s) {
        ui::DialogService::instance().information(this, s.message());
        return false;
    }
    // m_saved stays true for the rest of the session once any save succeeds; the engine reads it
    // to decide whether to adopt the template.
    m_saved = true;
    m_modified = false;
    m_source->document()->setModified(false);
    return true;
}

void ReportDesigner::refreshPreview()
{
    // The whole report is prepared in this call with no progress callback set; a template that
    // fails to prepare empties the preview instead of leaving a stale one.
    PrepareOptions options;
    options.variables = m_variables;
    options.dataSet = m_dataSets;
    options.measure = fontTextHeight;
    Expected<PreparedReport> r = prepareReport(m_template, options);
    if (r)
        m_preview->setReport(std::make_shared<const PreparedReport>(std::move(*r)));
    else
        m_preview->clear();
}

} // namespace jss::report
