#pragma once

#include <QDialog>
#include <QString>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace jss {

class TSysConfig;
class TQDItem;
class TDEItem;
class TGSItem;

// The formula editor "工程量公式" of one item of the calculation sheet: a bill item's own
// formula (GS), a calculation line's formula (MC) or, read-only, a quota item's lines (DEGS),
// with the item's note (BZ). Every key and keypad press puts the typed formula into the item
// when it evaluates, so the item always holds the last formula that did; OK keeps it, every
// other way out puts back the formula the item had when the dialog opened.
class TfrmGCLGS : public QDialog
{
    Q_OBJECT
public:
    // The error colour comes from the settings (their default without any).
    explicit TfrmGCLGS(const TSysConfig *config, QWidget *parent = nullptr);
    ~TfrmGCLGS() override;

    // Exactly one target, set once before the dialog is shown.
    void SetQDItem(TQDItem *item);
    void SetDEItem(TDEItem *item);
    void SetGSItem(TGSItem *item);

    // The live evaluation: the memo's formula goes into the item when it evaluates.
    void EvaluateFormula();

    // Inserts a keypad text at the caret (before any selection); `caretBack` characters from
    // its end the caret stays (1 puts it between the brackets of "sqrt()").
    void insertAtCaret(const QString &text, int caretBack = 0);
    // "退格键": the one character before the caret, a pair of surrogates as one.
    void backspace();

    void accept() override;
    void reject() override;

    QPlainTextEdit *MemGS = nullptr;
    QPlainTextEdit *MemBZ = nullptr;
    QPlainTextEdit *MemGSBZ = nullptr;
    QTabWidget *RzPageControl1 = nullptr;
    QDateTimeEdit *RzDateTimeEdit1 = nullptr;
    QDateTimeEdit *RzDateTimeEdit2 = nullptr;
    QLineEdit *RzEdit1 = nullptr;
    QLineEdit *edtSL = nullptr;
    // Why the typed formula does not calculate; empty while it does.
    QLabel *lblGSError = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildKeypad();
    QWidget *buildDayCounter();
    void keypadPressed(const QString &text, int caretBack);
    void memoKeyReleased(int key, Qt::KeyboardModifiers modifiers);
    void showItem(const QString &formula, const QString &note, double quantity);
    void showQuantity(double value);
    void paintFormula(bool failed);
    void showFailure(const QString &reason);
    void countDays();
    // Puts the opening formula back (Cancel, Escape, the close box, or a dialog destroyed
    // without an answer).
    void restoreOpening();

    const TSysConfig *m_config;
    QString m_openingText;
    TQDItem *m_qd = nullptr;
    TDEItem *m_de = nullptr;
    TGSItem *m_gs = nullptr;
    bool m_answered = false;
};

// Create the editor for one item, show it modally, free it; true when closed with OK.
bool EditQDFormula(TQDItem *item, const TSysConfig *config, QWidget *parent = nullptr);
bool EditDEFormula(TDEItem *item, const TSysConfig *config, QWidget *parent = nullptr);
bool EditGSFormula(TGSItem *item, const TSysConfig *config, QWidget *parent = nullptr);

// The usage notes of the page "公式说明": what the evaluator and the normalisation accept,
// with the bracket characters of the settings.
QString FormulaUsageNotes(const QString &calcBrackets, const QString &noteBrackets);

} // namespace jss
