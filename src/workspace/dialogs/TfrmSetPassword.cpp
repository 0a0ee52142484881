#include "workspace/dialogs/TfrmSetPassword.h"

#include "platform/crypto/PasswordScrambler.h"
#include "platform/ui/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

TfrmSetPassword::TfrmSetPassword(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetPassword"));
    setWindowTitle(QStringLiteral("设置密码"));
    edtPass = new QLineEdit(this);
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setEchoMode(QLineEdit::Password);
    edtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    edtRePass = new QLineEdit(this);
    edtRePass->setObjectName(QStringLiteral("edtRePass"));
    edtRePass->setEchoMode(QLineEdit::Password);
    edtRePass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    btnOK = new QPushButton(QStringLiteral("确认(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("新密码:"), this), 0, 0);
    fields->addWidget(edtPass, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("确认密码:"), this), 1, 0);
    fields->addWidget(edtRePass, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(300, 130);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetPassword::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSetPassword::btnOKClick()
{
    m_confirmed = false;
    m_stored.clear();
    if (edtPass->text() != edtRePass->text()) {
        ui::DialogService::instance().information(this, QStringLiteral("密码不一致,请重新输入!"));
        return;
    }
    // Two empty fields give an empty stored form: the project then has no password.
    m_stored = crypto::ScramblePassword(edtPass->text());
    m_confirmed = true;
    accept();
}

bool AskNewPassword(QString &stored, QWidget *parent)
{
    TfrmSetPassword dialog(parent);
    dialog.exec();
    if (dialog.confirmed())
        stored = dialog.storedPassword();
    return dialog.confirmed();
}

} // namespace jss
