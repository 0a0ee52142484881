#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jss {

// A new project password, typed twice; the result is its stored (scrambled) form.
class TfrmSetPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetPassword(QWidget *parent = nullptr);

    QLineEdit *edtPass = nullptr;
    QLineEdit *edtRePass = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    bool confirmed() const { return m_confirmed; }
    const QString &storedPassword() const { return m_stored; }

    // What the OK button does.
    void btnOKClick();

private:
    bool m_confirmed = false;
    QString m_stored;
};

// Shows the dialog modally; when confirmed, true with the stored form in `stored` (empty for
// no password); otherwise false and `stored` untouched.
bool AskNewPassword(QString &stored, QWidget *parent = nullptr);

} // namespace jss
