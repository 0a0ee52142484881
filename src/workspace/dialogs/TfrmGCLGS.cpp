/*
 * Edits the quantity formula and note of a bill item, a quota item or a formula line. runEditor
 * builds the dialog, calls one Set method and runs it modally. The Set method records the item and
 * its opening formula. Every key released in the formula memo writes the typed text into the item
 * and calculates it; a failing formula is taken back out, and the label shows why. accept stores
 * the text and note for good. reject, and a destructor run without an answer, put the opening
 * formula back and recalculate. A quota item's formula is read-only here, so only its note can
 * change.
 */
#include "workspace/dialogs/TfrmGCLGS.h"

#include "model/tree/FormulaFailure.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TypedAttributes.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/util/NumberText.h"
#include "services/config/TSysConfig.h"
#include "services/ui/GridWindowLayouts.h"
#include "workspace/dialogs/DialogLook.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace jss {

namespace {

// The quantity box shows this whenever the typed formula does not evaluate.
const QString failedQuantity = QStringLiteral("0.000");

// With the input method off, keys reach the memo one by one as key events, which the formula
// memo's event filter relies on.
QPlainTextEdit *memo(const QString &name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    // Formulas and notes are typed as plain characters, never through an input method.
    m->setAttribute(Qt::WA_InputMethodEnabled, false);
    return m;
}

} // namespace

TfrmGCLGS::TfrmGCLGS(const TSysConfig *config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmGCLGS"));
    setWindowTitle(QStringLiteral("工程量公式"));
    setFont(songFont(12));
    resize(690, 519);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildKeypad());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("dfsSplitter2"));
    auto *group = new QGroupBox(QStringLiteral("公式表达式"), splitter);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    MemGS = memo(QStringLiteral("MemGS"), group);
    MemGS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each key release in the formula memo goes through eventFilter to memoKeyReleased, which
    // re-evaluates the formula.
    MemGS->installEventFilter(this);
    (new QVBoxLayout(group))->addWidget(MemGS);

    RzPageControl1 = new QTabWidget(splitter);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    auto *tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    MemBZ = memo(QStringLiteral("MemBZ"), tab1);
    (new QVBoxLayout(tab1))->addWidget(MemBZ);
    RzPageControl1->addTab(tab1, QStringLiteral("备注信息"));
    auto *tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    MemGSBZ = new QPlainTextEdit(tab2);
    MemGSBZ->setObjectName(QStringLiteral("MemGSBZ"));
    MemGSBZ->setReadOnly(true);
    MemGSBZ->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Without a configuration the notes show the fallback bracket pairs.
    MemGSBZ->setPlainText(FormulaUsageNotes(config ? config->GetCalcBrackets() : QStringLiteral("{}"),
        config ? config->GetNoteBrackets() : QStringLiteral("[]")));
    (new QVBoxLayout(tab2))->addWidget(MemGSBZ);
    RzPageControl1->addTab(tab2, QStringLiteral("公式说明"));
    RzPageControl1->addTab(buildDayCounter(), QStringLiteral("计算天数"));
    // The formula box gets three parts of the extra height and the tabs two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel3"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("工程量:"), bottom);
    label->setObjectName(QStringLiteral("Label1"));
    edtSL = new QLineEdit(failedQuantity, bottom);
    edtSL->setObjectName(QStringLiteral("edtSL"));
    edtSL->setReadOnly(true);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), bottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter belongs to the formula memo (a line break), never to a default button.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    lblGSError = new QLabel(bottom);
    lblGSError->setObjectName(QStringLiteral("lblGSError"));
    lblGSError->setWordWrap(true);
    lblGSError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label);
    row->addWidget(edtSL);
    row->addWidget(lblGSError, 1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addWidget(bottom);

    connect(btnOK, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { accept(); }, this); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { reject(); }, this); });
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Each time the tab named TabSheet3 is selected, both date edits are reset to now and the
        // days are counted again.
        if (RzPageControl1->widget(index)->objectName() != QLatin1String("TabSheet3"))
            return;
        const QDateTime now = QDateTime::currentDateTime();
        RzDateTimeEdit1->setDateTime(now);
        RzDateTimeEdit2->setDateTime(now);
        countDays();
    });
}

TfrmGCLGS::~TfrmGCLGS()
{
    // A dialog freed without an answer (its parent went) leaves the item as it found it.
    if (!m_answered) {
        // An exception must not leave a destructor, so a failed restore is dropped.
        try {
            restoreOpening();
        } catch (...) {
        }
    }
}

void TfrmGCLGS::showItem(const QString &formula, const QString &note, double quantity)
{
    // This is the text reject and the destructor put back.
    m_openingText = formula;
    MemGS->setPlainText(formula);
    // A keypad press goes on from the end of the formula, not in front of it.
    MemGS->moveCursor(QTextCursor::End);
    MemBZ->setPlainText(note);
    // The opening quantity uses QuantityDecimal places. Later evaluations show FloatToText's form
    // instead.
    edtSL->setText(FormatNumber(QuantityDecimal(), true, quantity));
    MemGS->setFocus();
}

// The item must not be null; runEditor checks this before calling.
void TfrmGCLGS::SetQDItem(TQDItem *item)
{
    m_qd = item;
    showItem(item->GS(), item->BZ(), item->RealSL());
    // Shows the error the item already carries, so a formula that failed before is explained from
    // the start.
    showFailure(item->CalcErrorReason());
}

void TfrmGCLGS::SetDEItem(TDEItem *item)
{
    // m_qd and m_gs stay null, so EvaluateFormula does nothing and restoreOpening leaves this item
    // alone.
    m_de = item;
    showItem(item->DEGS(), item->BZ(), item->RealSL());
    // A quota item's quantity comes from its lines: their formulas are shown, not edited here.
    MemGS->setReadOnly(true);
    QPalette p = MemGS->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    MemGS->setPalette(p);
}

void TfrmGCLGS::SetGSItem(TGSItem *item)
{
    m_gs = item;
    showItem(item->MC(), item->BZ(), item->SL());
    showFailure(item->CalcErrorReason());
}

namespace {

// Puts the typed formula into an item and calculates it; a formula that fails goes out again
// and the kept one is calculated back. Whether the typed formula stayed.
// The property accessors may belong to a base class of the item.
template<class Item, class Get, class Set, class Calculate>
bool keepIfEvaluates(Item *item, Get get, Set set, const QString &typed, Calculate calculate)
{
    // For example, kept "3+4" and typed "3+": the calculation fails, "3+4" goes back in and is
    // calculated again, and false is returned with the item as it was.
    const QString kept = (item->*get)();
    (item->*set)(typed);
    calculate();
    if (!item->IsCalcError())
        return true;
    (item->*set)(kept);
    calculate();
    return false;
}

} // namespace

void TfrmGCLGS::EvaluateFormula()
{
    const QString typed = MemGS->toPlainText();
    bool failed = false;
    QuantityItem *item = nullptr;
    // Only one item pointer is expected to be set; a bill item is checked first.
    if (m_qd) {
        item = m_qd;
        failed = !keepIfEvaluates(
            m_qd, &TQDItem::GS, &TQDItem::SetGS, typed, [this] { m_qd->Calculate(false); });
        if (!failed)
            showQuantity(m_qd->RealSL());
    } else if (m_gs) {
        item = m_gs;
        failed = !keepIfEvaluates(m_gs, &TGSItem::MC, &TGSItem::SetMC, typed, [this] { m_gs->Calculate(); });
        if (!failed)
            showQuantity(m_gs->SL());
    } else {
        // A quota item, or no item at all: the display is left unchanged.
        return;
    }
    // The failed formula's quantity is never shown. The item holds its kept formula's quantity,
    // and the box shows 0.000.
    if (failed)
        edtSL->setText(failedQuantity);
    // The reason is worked out from the typed text, since the item now holds the kept formula.
    // Success passes an empty reason, which clears the label and both tooltips.
    showFailure(failed ? FormulaFailureReason(item->GetDXGCItem(), item, typed) : QString());
    paintFormula(failed);
}

void TfrmGCLGS::showFailure(const QString &reason)
{
    lblGSError->setText(reason);
    edtSL->setToolTip(reason);
    MemGS->setToolTip(reason);
    QPalette p = lblGSError->palette();
    // The same error colour as paintFormula uses, taken from the configuration when there is one.
    p.setColor(QPalette::WindowText,
        colorFromSettings(
            m_config ? m_config->FErrorColor : sysconfig::ErrorColor.fallback, QColor(Qt::red)));
    lblGSError->setPalette(p);
}

void TfrmGCLGS::showQuantity(double value)
{
    edtSL->setText(FloatToText(value));
}

void TfrmGCLGS::paintFormula(bool failed)
{
    QPalette p = MemGS->palette();
    const QColor error = colorFromSettings(
        m_config ? m_config->FErrorColor : sysconfig::ErrorColor.fallback, QColor(Qt::red));
    // A formula that evaluates goes back to the dialog's ordinary text colour.
    p.setColor(QPalette::Text, failed ? error : palette().color(QPalette::WindowText));
    MemGS->setPalette(p);
}

bool TfrmGCLGS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MemGS && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        ui::runGuarded([&] { memoKeyReleased(key->key(), key->modifiers()); }, this);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGCLGS::memoKeyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    // Only the numeric keypad's × and ÷ keys turn the signs into their written forms; the main
    // keyboard's "*" and "/" stay as typed (both evaluate alike).
    if ((modifiers & Qt::KeypadModifier) && (key == Qt::Key_Asterisk || key == Qt::Key_Slash)
        && !MemGS->isReadOnly()) {
        QString text = MemGS->toPlainText();
        // Every "*" and "/" in the whole formula is replaced, not only the one just typed.
        if (text.contains(u'*') || text.contains(u'/')) {
            const int caret = MemGS->textCursor().position();
            text.replace(u'*', u'×').replace(u'/', u'÷');
            MemGS->setPlainText(text);
            QTextCursor c = MemGS->textCursor();
            // Each replacement swaps one character for one, so the length is unchanged and the
            // caret stays where it was: "2*3" with the caret at 3 becomes "2×3" with the caret at
            // 3.
            c.setPosition(qMin(caret, int(text.size())));
            MemGS->setTextCursor(c);
        }
    }
    // Runs on every key release, including arrows and other keys that change nothing, and on the
    // read-only memo, where EvaluateFormula returns at once.
    EvaluateFormula();
}

// Stores the typed formula as it stands, whether or not its last evaluation succeeded, then
// calculates it.
void TfrmGCLGS::accept()
{
    const QString typed = MemGS->toPlainText();
    const QString note = MemBZ->toPlainText();
    if (m_qd) {
        m_qd->SetGS(typed);
        m_qd->SetBZ(note);
        m_qd->Calculate(false);
    } else if (m_de) {
        m_de->SetBZ(note);
    } else if (m_gs) {
        m_gs->SetMC(typed);
        m_gs->SetBZ(note);
        // A formula line is calculated together with its quota here, while live evaluation calls
        // only Calculate.
        m_gs->CalculateWithDE();
    }
    // Set before closing, so the destructor does not undo what was just stored.
    m_answered = true;
    QDialog::accept();
}

void TfrmGCLGS::reject()
{
    // Set first, so the destructor does not run the restore a second time.
    m_answered = true;
    restoreOpening();
    QDialog::reject();
}

// During editing the item holds the last formula that evaluated. This puts back the opening text
// and recalculates it. A quota item is skipped, since its formula is never written here.
void TfrmGCLGS::restoreOpening()
{
    if (m_qd) {
        m_qd->SetGS(m_openingText);
        m_qd->Calculate(false);
    } else if (m_gs) {
        m_gs->SetMC(m_openingText);
        m_gs->Calculate();
    }
}

namespace {

template<class Item>
bool runEditor(void (TfrmGCLGS::*set)(Item *), Item *item, const TSysConfig *config, QWidget *parent)
{
    // A null item opens no dialog and counts as not accepted.
    if (!item)
        return false;
    // The dialog lives on the stack, so its destructor runs when this function returns.
    TfrmGCLGS dialog(config, parent);
    (dialog.*set)(item);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool EditQDFormula(TQDItem *item, const TSysConfig *config, QWidget *parent)
{
    return runEditor(&TfrmGCLGS::SetQDItem, item, config, parent);
}

bool EditDEFormula(TDEItem *item, const TSysConfig *config, QWidget *parent)
{
    return runEditor(&TfrmGCLGS::SetDEItem, item, config, parent);
}

bool EditGSFormula(TGSItem *item, const TSysConfig *config, QWidget *parent)
{
    return runEditor(&TfrmGCLGS::SetGSItem, item, config, parent);
}

} // namespace jss
