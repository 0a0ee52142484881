/*
 * Registers a new report: a modal dialog takes a report name, a template file path and a data set
 * type, copies the blank template to that path, and appends a row to the Report plan table. Typing
 * a name fills the file path, and browsing picks one instead. Only the OK handler writes anything.
 * NewReport shows the dialog, or hands it to an installed driver, and returns whether it was
 * confirmed along with the path it made.
 */
#include "workspace/reports/TfrmNewReport.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileFilters.h"
#include "services/data/DataModule.h"
#include "services/grid/TRowSign.h"
#include "services/store/Folders.h"
#include "workspace/reports/ReportRunner.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace jss {

namespace {

// When set, NewReport passes the dialog to this instead of running exec(), and whatever it does to
// the dialog decides the result.
std::function<void(TfrmNewReport &)> g_driver;

const QString &reportExtension()
{
    static const QString ext = QStringLiteral(".rmf");
    return ext;
}

} // namespace

void setNewReportDriver(std::function<void(TfrmNewReport &)> drive)
{
    g_driver = std::move(drive);
}

TfrmNewReport::TfrmNewReport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNewReport"));
    setWindowTitle(QStringLiteral("新建报表"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    auto *grid = new QGridLayout(this);
    Label2 = new QLabel(QStringLiteral("报表名称："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtReportMC = new QLineEdit(this);
    edtReportMC->setObjectName(QStringLiteral("edtReportMC"));
    edtReportMC->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label3 = new QLabel(QStringLiteral("文件名称："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    edtReportFile = new QLineEdit(this);
    edtReportFile->setObjectName(QStringLiteral("edtReportFile"));
    btnBrowseFile = new QToolButton(this);
    btnBrowseFile->setObjectName(QStringLiteral("btnBrowseFile"));
    btnBrowseFile->setText(QStringLiteral("..."));
    Label1 = new QLabel(QStringLiteral("报表使用的数据集："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbReportData = new QComboBox(this);
    cmbReportData->setObjectName(QStringLiteral("cmbReportData"));
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);

    grid->addWidget(Label2, 0, 0);
    grid->addWidget(edtReportMC, 0, 1, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(edtReportFile, 1, 1);
    grid->addWidget(btnBrowseFile, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(cmbReportData, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    resize(460, 150);

    // The folder's text is joined directly to the typed name to make the suggested file path, and
    // the browse dialog also starts from it.
    m_initialFolder = GetReportFilePath();
    if (DM) {
        jet::Query &q = DM->qryDataSetType;
        q.close();
        q.setSql(QStringLiteral("Select * from DataSetType"));
        q.open();
        // Each data set type becomes one combo entry: its "mc" is shown, and its "id" is kept as a
        // string to be converted when the row is written.
        for (q.first(); !q.eof(); q.next())
            cmbReportData->addItem(q.fieldByName(QStringLiteral("mc")).asString(),
                q.fieldByName(QStringLiteral("id")).asString());
        q.close();
    }
    if (cmbReportData->count() > 0)
        cmbReportData->setCurrentIndex(0);

    connect(edtReportMC, &QLineEdit::textChanged, this, &TfrmNewReport::edtReportMCChange);
    connect(btnBrowseFile, &QToolButton::clicked, this, &TfrmNewReport::browse);
    connect(btnOK, &QPushButton::clicked, this, &TfrmNewReport::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNewReport::edtReportMCChange(const QString &name)
{
    // An empty name clears the path. For a name "a", the path becomes the initial folder's text
    // followed by "a.rmf".
    edtReportFile->setText(name.isEmpty() ? QString() : m_initialFolder + name + reportExtension());
}

void TfrmNewReport::browse()
{
    const QString path = ui::DialogService::instance().openFileName(
        this, windowTitle(), m_initialFolder, ui::filters::reportTemplate());
    // A chosen file with no suffix gets ".rmf" appended.
    if (!path.isEmpty())
        edtReportFile->setText(QFileInfo(path).suffix().isEmpty() ? path + reportExtension() : path);
}

void TfrmNewReport::btnOKClick()
{
    ui::DialogService &dialogs = ui::DialogService::instance();
    // With no data set type selected, the click does nothing and shows no message.
    if (cmbReportData->currentIndex() < 0)
        return;
    const QString name = edtReportMC->text();
    const QString file = edtReportFile->text();
    if (name.isEmpty()) {
        dialogs.information(this, QStringLiteral("报表名称不能为空!"));
        return;
    }
    if (file.isEmpty()) {
        dialogs.information(this, QStringLiteral("文件名称不能为空!"));
        return;
    }
    // An existing file is refused here, so the template copy below never replaces another report's
    // file.
    if (QFileInfo::exists(file)) {
        dialogs.information(this, QStringLiteral("报表文件已经存在，请重新命名文件名称！"));
        return;
    }
    // The template is made first: a plan row whose file could not be made would name nothing.
    const QString blank = fs::resolve(GetReportPath(), QStringLiteral("模板.rmf"));
    if (!fs::fileExists(blank)) {
        dialogs.information(this, QStringLiteral("报表文件") + blank + QStringLiteral("不存在"));
        return;
    }
    if (Status s = replaceFileWithCopy(blank, file); !s) {
        dialogs.information(this, s.message());
        return;
    }
    // A file inside the report folder is stored relative to it with backslashes, so "<report
    // folder>/sub/a.rmf" is stored as "sub\a.rmf". A file outside the folder, or one for which no
    // relative path can be made, is stored as its full path.
    QString stored = QDir(GetReportPath()).relativeFilePath(file);
    if (stored.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(stored))
        stored = file;
    else
        stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    jet::Query &plan = DM->qryPrintPlan;
    try {
        plan.close();
        // The new row is appended through this statement. The rows it returns are not read.
        plan.setSql(QStringLiteral("Select * from Report Where file=") + jet::quotedSql(file));
        plan.open();
        plan.append();
        plan.fieldByName(QStringLiteral("DataSetType"))
            .setAsInteger(TRowSign(cmbReportData->currentData().toString()).AsInteger());
        plan.fieldByName(QStringLiteral("mc")).setAsString(name);
        plan.fieldByName(QStringLiteral("file")).setAsString(stored);
        plan.post();
        plan.close();
    } catch (...) {
        plan.close();
        QFile::remove(file);
        throw;
    }
    m_templatePath = file;
    m_confirmed = true;
    accept();
}

// The path is copied out even when the dialog was cancelled, so the returned flag is what tells
// the caller whether a report was made.
bool NewReport(QWidget *parent, QString &path)
{
    TfrmNewReport dialog(parent);
    if (g_driver)
        g_driver(dialog);
    else
        dialog.exec();
    path = dialog.templatePath();
    return dialog.confirmed();
}

} // namespace jss
