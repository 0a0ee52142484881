#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jss {

class TDXGCItem;

// The password prompt of a protected project: three attempts per prompt.
class TfrmCheckPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckPass(TDXGCItem *item, QWidget *parent = nullptr);

    QLineEdit *edtPassWord = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    bool accepted() const { return m_accepted; }
    int attempts() const { return m_attempts; }

    // What the OK button does: checks the typed password.
    void btnOKClick();

private:
    TDXGCItem *m_item;
    bool m_accepted = false;
    int m_attempts = 0;
};

// Shows the prompt modally for the item's project; true when the right password was given.
bool CheckProjectPassword(TDXGCItem *item, QWidget *parent = nullptr);

} // namespace jss
