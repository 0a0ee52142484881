/*
 * The "工程属性" dialog over an overview list. The constructor fills six fields from
 * catalogue::readOverview when an overview is given. btnOKClick gathers the edits and hands them
 * to catalogue::applyProjectProperties, which renames the project file and writes the fields. A
 * failure is shown and keeps the dialog open. Only on success is the new file path stored and the
 * dialog accepted, so EditProjectProperties updates the caller's path only then.
 */
#include "catalogue/manager/TfrmGCGK.h"

#include "catalogue/manager/CatalogueWindowSupport.h"
#include "catalogue/manager/ProjectProperties.h"
#include "model/tree/TGCGKItem.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

TfrmGCGK::TfrmGCGK(TGCGKList *overview, qint64 id, const QString &projectFile, QWidget *parent)
    : QDialog(parent)
    , m_overview(overview)
    , m_id(id)
    , m_file(projectFile)
{
    setObjectName(QStringLiteral("frmGCGK"));
    setWindowTitle(QStringLiteral("工程属性"));
    // Every text field shares the same parent and minimum width, and differs only in its object
    // name.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(280);
        return e;
    };
    m_name = edit("edtGCMC");
    m_contractor = edit("edtBZDW");
    m_client = edit("edtJSDW");
    m_compiler = edit("edtBZR");
    m_checker = edit("edtSHR");
    // The date edit shows only the date; the time part of the stored print date is not shown.
    m_printDate = new QDateEdit(this);
    m_printDate->setObjectName(QStringLiteral("dtpPrintDate"));
    m_printDate->setCalendarPopup(true);
    m_printDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("工程名称:"), m_name);
    form->addRow(QStringLiteral("施工单位:"), m_contractor);
    form->addRow(QStringLiteral("建设单位:"), m_client);
    form->addRow(QStringLiteral("编制人:"), m_compiler);
    form->addRow(QStringLiteral("核对人:"), m_checker);
    form->addRow(QStringLiteral("打印日期:"), m_printDate);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(catalogue::okCancelRow(
        this, QStringLiteral("确定(O)"), QStringLiteral("取消(&C)"), [this] { btnOKClick(); }));

    // With no overview, the fields stay empty, and OK rejects the dialog.
    if (m_overview) {
        const catalogue::ProjectOverview v = catalogue::readOverview(*m_overview);
        m_name->setText(v.name);
        m_contractor->setText(v.contractor);
        m_client->setText(v.client);
        m_compiler->setText(v.compiler);
        m_checker->setText(v.checker);
        m_printDate->setDate(v.printDate.date());
    }
}

void TfrmGCGK::btnOKClick()
{
    if (!m_overview)
        return reject();
    catalogue::ProjectOverview v;
    v.name = m_name->text();
    v.contractor = m_contractor->text();
    v.client = m_client->text();
    v.compiler = m_compiler->text();
    v.checker = m_checker->text();
    // The edited date is stored at midnight, e.g. 2024-03-05 becomes 2024-03-05 00:00.
    v.printDate = QDateTime(m_printDate->date(), QTime(0, 0));
    // A local copy, so m_file keeps the old path when the apply step fails.
    QString file = m_file;
    // A refused name or a failed rename changes nothing: the dialog stays open to correct it.
    if (const Status applied = catalogue::applyProjectProperties(*m_overview, m_id, v, file); !applied) {
        ui::DialogService::instance().information(this, applied.message());
        return;
    }
    m_file = file;
    accept();
}

bool EditProjectProperties(QWidget *parent, TGCGKList *overview, qint64 id, QString &projectFile)
{
    TfrmGCGK dialog(overview, id, projectFile, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read only after Accepted, which btnOKClick gives only after a successful apply.
    projectFile = dialog.projectFile();
    return true;
}

} // namespace jss
