/*
 * Builds a fixed-size settings dialog over a TSysConfig and writes the user's choices back into
 * it. The constructor builds three tab pages (only the first is visible), wires the buttons and
 * checkboxes, and finally calls load(), which copies every stored value into its control.
 * updateEnabled runs after load and on each checkbox toggle, so the caption and skin controls are
 * usable only when the boxes they depend on are ticked. OK runs btnOKClick under ui::runGuarded;
 * it writes each control back to the config and then passes the resulting bracket pair to
 * TDXGCItem. EditSystemConfig shows the dialog modally on the stack.
 */
#include "workspace/dialogs/TfrmSetConfig.h"

#include "model/formula/NormalizeFormula.h"
#include "model/tree/TDXGCItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/util/FindFiles.h"
#include "services/config/TSysConfig.h"
#include "workspace/dialogs/ColorBox.h"
#include "workspace/dialogs/DialogLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jss {

namespace {

// Any Key type with low and high members will do; the sysconfig keys passed below supply them.
template<class Key> QSpinBox *spinFor(const Key &key, const QString &name, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range the settings keep the value in, so what is shown is what is stored.
    spin->setRange(key.low, key.high);
    return spin;
}

// Only these two pairs are offered. A stored pair that matches neither makes findText return -1 in
// load, so no item is current.
QComboBox *bracketCombo(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({ QStringLiteral("{}"), QStringLiteral("[]") });
    return combo;
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned to a
// typed member in one expression.
template<class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TfrmSetConfig::TfrmSetConfig(TSysConfig &config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmSetConfig"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFont(songFont(12));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(427, 406);

    // The pages must be built before the connects below, because those connects use the member
    // pointers that the build functions fill in.
    auto *layout = new QVBoxLayout(this);
    pgcConfig = named(new QTabWidget(this), QStringLiteral("pgcConfig"));
    pgcConfig->addTab(buildSystemPage(), QStringLiteral("系统设置"));
    pgcConfig->addTab(buildColorPage(), QStringLiteral("颜色设置"));
    pgcConfig->addTab(buildLookPage(), QStringLiteral("界面设置"));
    // Indexes 1 and 2 are the colour and look pages added above. Their widgets still exist, so
    // load and btnOKClick still read and write them.
    pgcConfig->setTabVisible(1, false);
    pgcConfig->setTabVisible(2, false);
    layout->addWidget(pgcConfig, 1);
    layout->addLayout(okCancelRow(this, btnOK, btnCancel));

    // accept() runs only when runGuarded reports true. Otherwise the dialog stays open with the
    // user's edits intact.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (ui::runGuarded([this] { btnOKClick(); }, this))
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These boxes sit on the hidden look page, but they still exist. Each toggle recomputes which
    // dependent controls are enabled.
    for (QCheckBox *box : { cbShowToolBar, cbShowToolCaption, cbIsUseSkin })
        connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    // Must come last, because it touches controls on all three pages.
    load();
}

QWidget *TfrmSetConfig::buildSystemPage()
{
    auto *page = named(new QWidget, QStringLiteral("tsSystem"));
    auto *layout = new QVBoxLayout(page);

    auto *decimals = new QGroupBox(QStringLiteral("计算小数位"), page);
    auto *decimalsForm = new QFormLayout(decimals);
    // The range comes from the key, so seQuality cannot show a value outside it.
    seQuality = spinFor(sysconfig::QuantityDecimal, QStringLiteral("seQuality"), decimals);
    seQuality->setMinimumWidth(64);
    decimalsForm->addRow(QStringLiteral("工程量："), seQuality);
    // The two small groups side by side leave the project group room at the dialog's size.
    auto *top = new QHBoxLayout;
    // Top alignment keeps the one-row decimals group from stretching to the height of the two-row
    // signs group beside it.
    top->addWidget(decimals, 0, Qt::AlignTop);

    auto *signs = new QGroupBox(QStringLiteral("计算符号"), page);
    auto *signsForm = new QFormLayout(signs);
    cmbCalcKH = bracketCombo(QStringLiteral("cmbCalcKH"), signs);
    cmbNoteKH = bracketCombo(QStringLiteral("cmbNoteKH"), signs);
    signsForm->addRow(QStringLiteral("计算括号："), cmbCalcKH);
    signsForm->addRow(QStringLiteral("注释符号："), cmbNoteKH);
    top->addWidget(signs, 1);
    layout->addLayout(top);

    auto *project = new QGroupBox(QStringLiteral("工程设置"), page);
    auto *projectForm = new QFormLayout(project);
    cbIsZipExportGC
        = named(new QCheckBox(QStringLiteral("导出时压缩工程"), project), QStringLiteral("cbIsZipExportGC"));
    cbAutoBackup
        = named(new QCheckBox(QStringLiteral("自动备份工程"), project), QStringLiteral("cbAutoBackup"));
    seSaveDay = spinFor(sysconfig::KeepDeletedDays, QStringLiteral("seSaveDay"), project);
    seSaveTime = spinFor(sysconfig::AutoSaveMinutes, QStringLiteral("seSaveTime"), project);
    seSaveTime->setSuffix(QStringLiteral(" 分钟"));
    // Qt shows this text instead of the number and suffix when the value equals the spin box
    // minimum (AutoSaveMinutes.low).
    seSaveTime->setSpecialValueText(QStringLiteral("不自动保存"));
    projectForm->addRow(cbIsZipExportGC);
    projectForm->addRow(cbAutoBackup);
    projectForm->addRow(QStringLiteral("删除工程保留天数："), seSaveDay);
    projectForm->addRow(QStringLiteral("自动保存时间间隔："), seSaveTime);
    layout->addWidget(project);
    layout->addStretch(1);
    return page;
}

QWidget *TfrmSetConfig::buildColorPage()
{
    auto *page = named(new QWidget, QStringLiteral("tsColor"));
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGroupBox(QStringLiteral("表格"), page);
    auto *gridForm = new QFormLayout(grid);
    auto color = [](const QString &name, QWidget *parent) { return named(new ColorBox(parent), name); };
    clbSingleRow = color(QStringLiteral("clbSingleRow"), grid);
    clbDoubleRow = color(QStringLiteral("clbDoubleRow"), grid);
    clbSelectedRow = color(QStringLiteral("clbSelectedRow"), grid);
    clbNotEditable = color(QStringLiteral("clbNotEditable"), grid);
    clbActiveCell = color(QStringLiteral("clbActiveCell"), grid);
    gridForm->addRow(QStringLiteral("奇数行颜色："), clbSingleRow);
    gridForm->addRow(QStringLiteral("偶数行颜色："), clbDoubleRow);
    gridForm->addRow(QStringLiteral("选择行颜色："), clbSelectedRow);
    gridForm->addRow(QStringLiteral("无效编辑颜色："), clbNotEditable);
    gridForm->addRow(QStringLiteral("活动单元格颜色："), clbActiveCell);
    layout->addWidget(grid);
    auto *other = new QGroupBox(QStringLiteral("其他"), page);
    auto *otherForm = new QFormLayout(other);
    clbSelectNode = color(QStringLiteral("clbSelectNode"), other);
    clbError = color(QStringLiteral("clbError"), other);
    clbQD = color(QStringLiteral("clbQD"), other);
    otherForm->addRow(QStringLiteral("选择节点："), clbSelectNode);
    otherForm->addRow(QStringLiteral("错误颜色："), clbError);
    otherForm->addRow(QStringLiteral("清单颜色："), clbQD);
    layout->addWidget(other);
    layout->addStretch(1);
    return page;
}

// The caption position combo's index is cast to ToolCaptionPosition, and the grid style combo's
// index to GridStyle, in btnOKClick. The item order here must therefore match those enumerations.
QWidget *TfrmSetConfig::buildLookPage()
{
    auto *page = named(new QWidget, QStringLiteral("tsLook"));
    auto *layout = new QVBoxLayout(page);
    auto *toolbar = new QGroupBox(QStringLiteral("工具栏"), page);
    auto *toolbarForm = new QFormLayout(toolbar);
    cbShowToolBar
        = named(new QCheckBox(QStringLiteral("显示工具栏"), toolbar), QStringLiteral("cbShowToolBar"));
    cbShowToolCaption = named(
        new QCheckBox(QStringLiteral("显示工具栏文字标签"), toolbar), QStringLiteral("cbShowToolCaption"));
    lblCaptionPosition
        = named(new QLabel(QStringLiteral("标签位置："), toolbar), QStringLiteral("lblCaptionPosition"));
    cmbCaptionPosition = named(new QComboBox(toolbar), QStringLiteral("cmbCaptionPosition"));
    cmbCaptionPosition->addItems({ QStringLiteral("位于按钮的右侧"), QStringLiteral("位于按钮的下方") });
    toolbarForm->addRow(cbShowToolBar);
    toolbarForm->addRow(cbShowToolCaption);
    toolbarForm->addRow(lblCaptionPosition, cmbCaptionPosition);
    layout->addWidget(toolbar);
    auto *grid = new QGroupBox(QStringLiteral("表格"), page);
    auto *gridForm = new QFormLayout(grid);
    cmbGridStyle = named(new QComboBox(grid), QStringLiteral("cmbGridStyle"));
    cmbGridStyle->addItems(
        { QStringLiteral("标准风格"), QStringLiteral("柔软风格"), QStringLiteral("古典风格"),
            QStringLiteral("TMS风格"), QStringLiteral("XP风格"), QStringLiteral("ListView风格") });
    gridForm->addRow(QStringLiteral("表格样式："), cmbGridStyle);
    layout->addWidget(grid);
    cbIsUseSkin = named(new QCheckBox(QStringLiteral("使用皮肤"), page), QStringLiteral("cbIsUseSkin"));
    layout->addWidget(cbIsUseSkin);
    gbSkin = named(new QGroupBox(page), QStringLiteral("gbSkin"));
    lbSkinFile = named(new QListWidget(gbSkin), QStringLiteral("lbSkinFile"));
    (new QVBoxLayout(gbSkin))->addWidget(lbSkinFile);
    layout->addWidget(gbSkin, 1);
    return page;
}

void TfrmSetConfig::load()
{
    QStringList skins;
    // The items found here are later compared with the stored file's base name, and btnOKClick
    // appends ".skn" back to them. A match therefore needs the items to carry no extension.
    FindFiles(fs::programPath(QStringLiteral("Skins")), QStringLiteral("x.skn"), skins, false, false);
    lbSkinFile->addItems(skins);

    clbSingleRow->setColor(m_config.FOddRowColor);
    clbDoubleRow->setColor(m_config.FEvenRowColor);
    clbSelectedRow->setColor(m_config.FSelectedRowColor);
    clbNotEditable->setColor(m_config.FNotEditableColor);
    clbActiveCell->setColor(m_config.FActiveCellColor);
    clbSelectNode->setColor(m_config.FSelectedNodeColor);
    clbError->setColor(m_config.FErrorColor);
    clbQD->setColor(m_config.FQDColor);

    seQuality->setValue(m_config.GetQuantityDecimal());
    seSaveDay->setValue(m_config.GetKeepDeletedDays());
    seSaveTime->setValue(m_config.GetAutoSaveMinutes());
    cbIsZipExportGC->setChecked(m_config.GetZipOnExport());
    cbAutoBackup->setChecked(m_config.GetAutoBackup());
    cbShowToolBar->setChecked(m_config.GetShowToolBar());
    cbShowToolCaption->setChecked(m_config.GetShowToolCaption());
    cbIsUseSkin->setChecked(m_config.GetUseSkin());
    // An out-of-range stored value, for example 5 against the two items, gives index -1.
    // btnOKClick then leaves the stored position untouched.
    const int position = m_config.GetToolCaptionPosition();
    cmbCaptionPosition->setCurrentIndex(
        position >= 0 && position < cmbCaptionPosition->count() ? position : -1);
    cmbGridStyle->setCurrentIndex(m_config.GetGridStyle());

    // completeBaseName turns, say, "Blue.skn" into "Blue". An empty name selects nothing, so the
    // -1 set just below stays.
    const QString skin = QFileInfo(m_config.GetSkinFile()).completeBaseName();
    lbSkinFile->setCurrentRow(-1);
    // The loop does not stop at a match, so if several items match case-insensitively, the last
    // one becomes current.
    for (int i = 0; i < lbSkinFile->count(); ++i)
        if (!skin.isEmpty() && lbSkinFile->item(i)->text().compare(skin, Qt::CaseInsensitive) == 0)
            lbSkinFile->setCurrentRow(i);

    // A pair that is not in the list gives -1, meaning no current item. btnOKClick then keeps the
    // stored pair.
    cmbCalcKH->setCurrentIndex(cmbCalcKH->findText(m_config.GetCalcBrackets()));
    cmbNoteKH->setCurrentIndex(cmbNoteKH->findText(m_config.GetNoteBrackets()));
    // setChecked emits toggled only when the state changes. A box that stays at its default fires
    // no signal, so this explicit call is needed.
    updateEnabled();
}

// Captions need both boxes ticked. For example, toolbar off and captions ticked disables the
// caption box, the position label and the combo.
void TfrmSetConfig::updateEnabled()
{
    const bool toolbar = cbShowToolBar->isChecked();
    const bool captions = toolbar && cbShowToolCaption->isChecked();
    cbShowToolCaption->setEnabled(toolbar);
    lblCaptionPosition->setEnabled(captions);
    cmbCaptionPosition->setEnabled(captions);
    gbSkin->setEnabled(cbIsUseSkin->isChecked());
    lbSkinFile->setEnabled(cbIsUseSkin->isChecked());
}

// Values are written one by one into m_config. Every combo whose index is -1 is skipped, so a
// stored value that the lists do not offer survives.
void TfrmSetConfig::btnOKClick()
{
    m_config.SetOddRowColor(clbSingleRow->color());
    m_config.SetEvenRowColor(clbDoubleRow->color());
    m_config.SetSelectedRowColor(clbSelectedRow->color());
    m_config.SetNotEditableColor(clbNotEditable->color());
    m_config.SetActiveCellColor(clbActiveCell->color());
    m_config.SetSelectedNodeColor(clbSelectNode->color());
    m_config.SetErrorColor(clbError->color());
    m_config.SetQDColor(clbQD->color());
    m_config.SetQuantityDecimal(seQuality->value());
    m_config.SetZipOnExport(cbIsZipExportGC->isChecked());
    m_config.SetShowToolBar(cbShowToolBar->isChecked());
    m_config.SetShowToolCaption(cbShowToolCaption->isChecked());
    if (cmbCaptionPosition->currentIndex() >= 0)
        m_config.SetToolCaptionPosition(ToolCaptionPosition(cmbCaptionPosition->currentIndex()));
    if (cmbGridStyle->currentIndex() >= 0)
        m_config.SetGridStyle(GridStyle(cmbGridStyle->currentIndex()));
    m_config.SetUseSkin(cbIsUseSkin->isChecked());
    // The skin file is written only when a list item is current. Unticking cbIsUseSkin changes
    // UseSkin but keeps the stored file name.
    if (const QListWidgetItem *skin = lbSkinFile->currentItem())
        m_config.SetSkinFile(skin->text() + QStringLiteral(".skn"));
    m_config.SetAutoSaveMinutes(seSaveTime->value());
    m_config.SetKeepDeletedDays(seSaveDay->value());
    m_config.SetAutoBackup(cbAutoBackup->isChecked());
    // A stored bracket pair the lists do not offer is kept: an empty choice is no choice.
    if (cmbCalcKH->currentIndex() >= 0)
        m_config.SetCalcBrackets(cmbCalcKH->currentText());
    if (cmbNoteKH->currentIndex() >= 0)
        m_config.SetNoteBrackets(cmbNoteKH->currentText());
    // The pair is read back from m_config rather than from the combos, so a kept stored pair is
    // the one that takes effect.
    TDXGCItem::SetFormulaBrackets(
        FormulaBrackets::fromSettings(m_config.GetCalcBrackets(), m_config.GetNoteBrackets()));
}

// In this code accept() is called only from the OK handler after btnOKClick succeeds, so true
// means the settings were written. Closing or cancelling returns false and leaves m_config as it
// was.
bool EditSystemConfig(TSysConfig &config, QWidget *parent)
{
    TfrmSetConfig dialog(config, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace jss
