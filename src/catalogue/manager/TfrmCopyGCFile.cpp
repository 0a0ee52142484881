/*
 * The "复制工程" dialog. The constructor reads the catalogue row for the given key, shows its name
 * read-only and proposes "复制" + name as the new one. btnOKClick passes the source file and the new
 * name to catalogue::copyProject, asking before overwriting an existing file. Only a successful
 * copy sets the done flag and closes the dialog, and CopyProject reports that flag rather than how
 * the dialog was closed.
 */
#include "catalogue/manager/TfrmCopyGCFile.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

TfrmCopyGCFile::TfrmCopyGCFile(qint64 id, QWidget *parent)
    : QDialog(parent)
    , m_id(id)
{
    setObjectName(QStringLiteral("frmCopyGCFile"));
    setWindowTitle(QStringLiteral("复制工程"));
    m_sourceName = new QLineEdit(this);
    m_sourceName->setObjectName(QStringLiteral("edtSource"));
    m_sourceName->setReadOnly(true);
    m_sourceName->setMinimumWidth(280);
    m_destName = new QLineEdit(this);
    m_destName->setObjectName(QStringLiteral("edtDest"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("被复制工程名称:"), m_sourceName);
    form->addRow(QStringLiteral("复制后工程名称:"), m_destName);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // OK runs btnOKClick, which accepts only after a successful copy.
    layout->addLayout(catalogue::okCancelRow(
        this, QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"), [this] { btnOKClick(); }));

    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + QString::number(id));
    q.open();
    // An unknown row leaves both names and m_source empty; the dialog still opens.
    if (q.eof())
        return;
    m_sourceName->setText(q.fieldByName(QStringLiteral("GC_NA")).asString());
    m_source = fs::resolve(
        GetProjectPath().chopped(1), StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString()));
    m_destName->setText(QStringLiteral("复制") + m_sourceName->text());
}

void TfrmCopyGCFile::btnOKClick()
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    // Called by copyProject with the path of the file that already exists; true allows the
    // overwrite.
    const auto ask = [this, &dialogs](const QString &existing) {
        return catalogue::confirmed(
            this, QStringLiteral("工程文件") + StoredFileName(existing) + QStringLiteral("已经存在!"));
    };
    const Expected<catalogue::AddedProject> copied
        = catalogue::copyProject(m_source, m_destName->text(), ask);
    if (!copied) {
        // A declined overwrite keeps the dialog open without a message. Any other failure is
        // shown, and the dialog also stays open for another try.
        if (copied.kind() != ErrorKind::Cancelled)
            dialogs.information(this, copied.message());
        return;
    }
    m_done = true;
    accept();
}

bool CopyProject(qint64 id, QWidget *parent)
{
    TfrmCopyGCFile dialog(id, parent);
    dialog.exec();
    // Only m_done counts: closing the dialog, or an OK that failed, gives false.
    return dialog.done();
}

} // namespace jss
