/*
 * Asks for the number, name and an optional password of a new project; the number field starts
 * with the catalogue's proposed number. OK passes the fields to catalogue::createProject. On
 * success it keeps the file and catalogue id, sets m_done and accepts. NewProject runs the dialog,
 * reads those results once the dialog is gone, and opens the file through the host.
 */
#include "catalogue/manager/TfrmNewGC.h"

#include "catalogue/manager/CatalogueWindowSupport.h"
#include "catalogue/manager/NewProjectFile.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "workspace/ProjectHost.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

TfrmNewGC::TfrmNewGC(ProjectHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmNewGC"));
    setWindowTitle(QStringLiteral("新建工程"));
    auto *box = new QGroupBox(QStringLiteral("工程信息"), this);
    auto *form = new QFormLayout(box);
    m_number = new QLineEdit(catalogue::proposedProjectNumber(), box);
    m_number->setObjectName(QStringLiteral("edtGC_NO"));
    m_name = new QLineEdit(QStringLiteral("未命名工程"), box);
    m_name->setObjectName(QStringLiteral("edtGC_NA"));
    m_name->setMinimumWidth(260);
    form->addRow(QStringLiteral("工程编号："), m_number);
    form->addRow(QStringLiteral("工程名称："), m_name);

    auto *password = new QPushButton(QStringLiteral("设置密码(&S)"), this);
    password->setObjectName(QStringLiteral("btnSetPassword"));
    connect(password, &QPushButton::clicked, this, ui::guarded([this] { btnSetPasswordClick(); }));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(catalogue::okCancelRow(
        this, QStringLiteral("确定新建(&O)"), QStringLiteral("取消新建(&C)"), [this] { btnOKClick(); },
        password));
}

void TfrmNewGC::btnSetPasswordClick()
{
    // Works on a copy, so a cancelled password prompt keeps any earlier password.
    QString stored = m_password;
    if (m_host.askNewPassword(stored))
        m_password = stored;
}

void TfrmNewGC::btnOKClick()
{
    catalogue::NewProjectRequest request;
    request.number = m_number->text();
    request.name = m_name->text();
    request.password = m_password;
    // createProject calls this when the file already exists; declining it is expected to end in a
    // Cancelled result.
    request.askOverwrite
        = [this] { return catalogue::confirmed(this, QStringLiteral("文件已经存在,是否覆盖?")); };
    const Expected<catalogue::CreatedProject> created = catalogue::createProject(request);
    if (!created) {
        // A Cancelled result is silent, and other failures show their message; either way the
        // dialog stays open for another try.
        if (created.kind() != ErrorKind::Cancelled)
            ui::DialogService::instance().information(this, created.message());
        return;
    }
    m_file = created->file;
    m_id = created->id;
    // The flag, not exec's result, is what NewProject checks.
    m_done = true;
    accept();
}

bool NewProject(ProjectHost &host)
{
    QString file;
    qint64 id = 0;
    {
        TfrmNewGC dialog(host, host.hostWindow());
        dialog.exec();
        if (!dialog.done())
            return false;
        file = dialog.projectFile();
        id = dialog.catalogueId();
    }
    // The project is opened only when its file exists. True is still returned when the file is
    // missing or the open fails, because the catalogue row was created.
    if (fs::fileExists(file))
        (void)host.openProject(file, QString::number(id));
    return true;
}

} // namespace jss
