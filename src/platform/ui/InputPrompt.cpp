/*
 * Builds the one-line text prompt and the free functions that ask through the dialog service. The
 * dialog places its label, edit and two buttons by hand, in dialog units taken from its font. It
 * switches to password echo when its caption equals maskedCaption().
 */
#include "platform/ui/InputPrompt.h"

#include "platform/ui/DialogService.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace jss {

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return ui::DialogService::instance().input(caption, prompt, value);
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    QString value = defaultText;
    if (InputQuery(caption, prompt, value))
        return value;
    return defaultText;
}

namespace ui {

namespace {

// a * unit / b, integer multiply then divide.
int dialogUnits(int a, int unit, int b)
{
    // Multiplying first keeps precision: with unit 7, dialogUnits(8, 7, 4) is 56/4 = 14, whereas
    // dividing first would give 8*(7/4) = 8.
    return a * unit / b;
}

} // namespace

QString InputPromptDialog::maskedCaption()
{
    return QStringLiteral("构件库维护验证窗口(维护人员专用)");
}

InputPromptDialog::InputPromptDialog(
    const QString &caption, const QString &prompt, const QString &value, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_masked(caption == maskedCaption())
{
    setWindowTitle(caption);
    setModal(true);

    const QFontMetrics fm(font());
    const int letters
        = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string holds 52 letters, so letters/26 is twice the average width, and adding one before
    // halving rounds it: a width of 364 gives 14, then (14+1)/2 = 7.
    m_unitX = (letters / 26 + 1) / 2;
    m_unitY = fm.height();

    const int left = dialogUnits(8, m_unitX, 4);
    const int maxWidth = dialogUnits(164, m_unitX, 4);

    m_label = new QLabel(prompt, this);
    m_label->setObjectName(QStringLiteral("Prompt"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int defaultHeight = fm.height() + 4;
    if (m_masked) {
        // A fixed box: a long prompt wraps inside it and what does not fit is cut off.
        m_label->setGeometry(left, dialogUnits(8, m_unitY, 8), maxWidth, defaultHeight);
    } else {
        const int natural = fm.horizontalAdvance(prompt);
        // The label is as wide as the prompt on one line, up to maxWidth and never under 1 pixel;
        // a longer prompt wraps, and heightForWidth gives the taller height it needs.
        const int width = qMax(1, qMin(natural, maxWidth));
        const int height = qMax(defaultHeight, m_label->heightForWidth(width));
        m_label->setGeometry(left, dialogUnits(8, m_unitY, 8), width, height);
    }

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setMaxLength(MaxLength);
    m_edit->setText(value);
    m_edit->selectAll();
    if (m_masked) {
        m_edit->setEchoMode(QLineEdit::Password);
        // Qt draws a bullet by default; the prompt shows asterisks.
        m_edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    // bottom() is the last pixel row of the label, so +1 is the row below it, followed by a
    // 5-pixel gap; the edit therefore moves down when the prompt wraps.
    const int editTop = m_label->geometry().bottom() + 1 + 5;
    m_edit->setGeometry(left, editTop, maxWidth, m_edit->sizeHint().height());

    const int buttonTop = m_edit->geometry().bottom() + 1 + 15;
    const int buttonWidth = dialogUnits(50, m_unitX, 4);
    const int buttonHeight = dialogUnits(14, m_unitY, 8);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setGeometry(dialogUnits(38, m_unitX, 4), buttonTop, buttonWidth, buttonHeight);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(dialogUnits(92, m_unitX, 4), buttonTop, buttonWidth, buttonHeight);
    // Escape rejects through QDialog itself.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The width is 180 dialog units, and the height ends 13 pixels below the buttons, so the
    // window grows with a wrapped prompt.
    setFixedSize(dialogUnits(180, m_unitX, 4), buttonTop + buttonHeight + 13);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_edit->setFocus();
}

QString InputPromptDialog::text() const
{
    return m_edit->text();
}

} // namespace ui
} // namespace jss
