/*
 * A modal password prompt for a project. Each OK press counts one attempt and compares the
 * scrambled typed text with the project's stored password. A match accepts. The third miss in the
 * same dialog shows a message and rejects. CheckProjectPassword reads the accepted flag after exec
 * returns.
 */
#include "workspace/dialogs/TfrmCheckPass.h"

#include "model/tree/TDXGCItem.h"
#include "platform/crypto/PasswordScrambler.h"
#include "platform/ui/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jss {

namespace {
// Counted per dialog: a new prompt starts again at zero.
constexpr int kAttempts = 3;
}

TfrmCheckPass::TfrmCheckPass(TDXGCItem *item, QWidget *parent)
    : QDialog(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("frmCheckPass"));
    setWindowTitle(QStringLiteral("工程密码"));
    auto *label = new QLabel(QStringLiteral("输入密码："), this);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    edtPassWord->setEchoMode(QLineEdit::Password);
    edtPassWord->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edtPassWord, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(300, 110);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCheckPass::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCheckPass::btnOKClick()
{
    m_accepted = false;
    // Counting before the check means the third wrong entry brings m_attempts to 3 and closes the
    // dialog.
    ++m_attempts;
    // With no item nothing can match, so each press counts as a miss until the prompt closes.
    if (m_item && crypto::ScramblePassword(edtPassWord->text()) == m_item->GCInfo().PassWord()) {
        m_accepted = true;
        accept();
        return;
    }
    if (m_attempts >= kAttempts) {
        ui::DialogService::instance().information(this, QStringLiteral("您输入错误密码达到三次,将关闭!"));
        reject();
        return;
    }
    ui::DialogService::instance().information(this, QStringLiteral("您输入的密码不正确,请重新输入!"));
    // The typed text is kept, and focus returns to the box for the next try.
    edtPassWord->setFocus();
}

bool CheckProjectPassword(TDXGCItem *item, QWidget *parent)
{
    TfrmCheckPass prompt(item, parent);
    // Cancel, the close button and the third miss all end through reject, so the flag stays false
    // for each of them.
    prompt.exec();
    return prompt.accepted();
}

} // namespace jss
