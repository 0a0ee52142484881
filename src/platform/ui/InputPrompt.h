#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jss {

// One line of text from the user (through the dialog service, so tests script it).
// True on OK with the typed text in `value`; false on Cancel, Escape or closing, with
// `value` unchanged.
[[nodiscard]] bool InputQuery(const QString &caption, const QString &prompt, QString &value);
// The typed text after OK, `defaultText` otherwise.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText);

namespace ui {

// The prompt itself. Sizes follow dialog units of its font, so its proportions hold for
// any font. It can be built, typed into and read without exec().
class InputPromptDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 255;
    // The access code of the component-library maintainers is typed behind asterisks,
    // and only under this caption.
    static QString maskedCaption();

    InputPromptDialog(
        const QString &caption, const QString &prompt, const QString &value, QWidget *parent = nullptr);

    QString text() const;
    bool isMasked() const { return m_masked; }
    QLabel *promptLabel() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Dialog units of the font: average width of A-Z and a-z, and character height.
    int unitX() const { return m_unitX; }
    int unitY() const { return m_unitY; }

private:
    bool m_masked = false;
    int m_unitX = 0;
    int m_unitY = 0;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ui
} // namespace jss
