#include "workspace/reports/ReportRunner.h"

#include "model/report/ReportTables.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/DialogService.h"
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/Folders.h"
#include "services/store/ProjectArchive.h"
#include "services/store/ProjectNames.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/reports/TfrmShowHint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace jss {

namespace {

QString missingFileMessage(const QString &path)
{
    return QStringLiteral("报表文件") + path + QStringLiteral("不存在");
}

bool batchExcel()
{
    return SysConfig && SysConfig->GetBatchExcelExport();
}

} // namespace

Status replaceFileWithCopy(const QString &from, const QString &to)
{
    if (!fs::fileExists(from))
        return fail(ErrorKind::NotFound, QStringLiteral("文件%1不存在").arg(from));
    return CopyFileReplacing(from, to);
}

ReportRunner::ReportRunner(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_engine(new report::ReportEngine(this))
{
    m_engine->setDataSets([](const QString &alias) { return DM ? DM->reportDataSet(alias) : nullptr; });
}

ReportRunner::~ReportRunner() = default;

void ReportRunner::setProject(TDXGCItem *project)
{
    m_project = project;
    setSelection(0, nullptr, nullptr);
}

void ReportRunner::setSelection(int level, TDWGCItem *unit, TFBItem *division)
{
    m_level = level;
    m_unit = unit;
    m_division = division;
}

Status ReportRunner::ResetReportData()
{
    if (!DM)
        return fail(QStringLiteral("数据模块没有创建。"));
    DM->ddReportData.close();
    const QString folder = GetReportPath();
    const QString working = fs::resolve(folder, QStringLiteral("ReportData.mdb"));
    const QString blank = fs::resolve(folder, QStringLiteral("ReportData.rdt"));
    if (!fs::fileExists(blank))
        return fail(ErrorKind::NotFound, QStringLiteral("报表数据模板%1不存在").arg(blank));
    // A fill killed midway leaves its rollback journal; the engine would roll it into the
    // fresh copy. It goes first, while the old working database is still the one it belongs to.
    for (const char *suffix : { "-journal", "-wal", "-shm" }) {
        const QString leftover = working + QLatin1String(suffix);
        if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
            return fail(ErrorKind::Io, QStringLiteral("无法删除文件%1").arg(leftover));
    }
    if (Status s = replaceFileWithCopy(blank, working); !s)
        return s;
    if (!OpenDatabase(DM->ddReportData, working))
        return fail(ErrorKind::NotFound, QStringLiteral("报表数据库%1不存在").arg(working));
    return {};
}

void ReportRunner::ReopenReportDataSets()
{
    for (jet::Query *q : { &DM->qryReportTotal, &DM->qryReportJSS, &DM->qryReportNoJSS }) {
        q->close();
        q->open();
    }
}

void ReportRunner::SetReportVariables()
{
    m_engine->clearVariables();
    if (m_project)
        if (TGCGKList *rows = m_project->GCGKList())
            for (int i = 0; i < rows->childCount(); ++i)
                if (const TGCGKItem *row = rows->GetItem(i))
                    m_engine->setVariable(row->MC(), row->NR());
    QString part;
    if (m_level == 1 && m_unit)
        part = QStringLiteral("(") + m_unit->MC() + QStringLiteral(")");
    else if (m_level == 2 && m_division)
        part = QStringLiteral("(") + m_division->MC() + QStringLiteral(")");
    m_engine->setVariable(QStringLiteral("分项名称"), part);
}

void ReportRunner::refreshReportData()
{
    const auto swallow = [](const auto &step) {
        try {
            step();
        } catch (const std::exception &) {
        }
    };
    swallow([this] { (void)ResetReportData(); });
    swallow([this] { ReopenReportDataSets(); });
    swallow([this] { SetReportVariables(); });
}

void ReportRunner::RunReport(int action, int reportId)
{
    const Status s = runReport(action, reportId);
    if (!s && s.kind() != ErrorKind::Cancelled)
        ui::DialogService::instance().information(m_window, s.message());
}

Status ReportRunner::runReport(int action, int reportId)
{
    struct ClearBusy
    {
        ~ClearBusy() { ReportBusy = false; }
    } clearBusy;
    jet::Query &plan = DM->qryPrintPlan;
    plan.close();
    plan.setSql(QStringLiteral("Select * from Report Where id=") + QString::number(reportId));
    plan.open();
    if (plan.recordCount() == 0) {
        plan.close();
        return fail(ErrorKind::NotFound, missingFileMessage(QStringLiteral("(编号%1)").arg(reportId)));
    }
    const QString file = plan.fieldByName(QStringLiteral("file")).asString();
    const int type = static_cast<int>(plan.fieldByName(QStringLiteral("DataSetType")).asInteger());
    plan.close();
    const QString path = fs::resolve(GetReportPath(), file);

    if (action == Restore) {
        const QString backup = fs::resolve(GetReportBackupPath(), file);
        if (!fs::fileExists(backup))
            return fail(
                ErrorKind::NotFound, QStringLiteral("报表备份文件") + backup + QStringLiteral("不存在"));
        if (!ForceDirs(QFileInfo(path).absolutePath()))
            return fail(
                ErrorKind::Io, QStringLiteral("无法创建文件夹%1").arg(QFileInfo(path).absolutePath()));
        return replaceFileWithCopy(backup, path);
    }
    if (Status s = PrepareReportData(type); !s)
        return s;
    const Status s = DoReportAction(action, path);
    if (s)
        m_engine->showPreparedReport(m_preview);
    return s;
}

Status ReportRunner::PrepareReportData(int dataSetType)
{
    auto busy = std::make_unique<TfrmShowHint>(m_window);
    busy->show();
    QCoreApplication::processEvents();

    jet::Query &types = DM->qryDataSetType;
    types.close();
    types.setSql(QStringLiteral("Select * from DataSetType Where id=") + QString::number(dataSetType));
    types.open();
    const bool found = types.recordCount() > 0;
    const QString name = found ? types.fieldByName(QStringLiteral("mc")).asString() : QString();
    types.close();
    if (!found)
        return {};

    const auto is = [&name](const char *kind) {
        return name.compare(QString::fromUtf8(kind), Qt::CaseInsensitive) == 0;
    };
    ReportTable table;
    jet::Query *query = nullptr;
    QString order;
    if (is("工程量汇总表")) {
        table = ReportTable::Total;
        query = &DM->qryReportTotal;
        // Divisions of different unit projects share numbers: the unit project orders first.
        order = QStringLiteral("Select * from Total Order by 单位工程id,分部id,清单id,id");
    } else if (is("工程量计算式")) {
        table = ReportTable::NoJSS;
        query = &DM->qryReportNoJSS;
        order = QStringLiteral("Select * from NoJSS Order by 单位工程id,分部id,清单id,id");
    } else if (is("工程量计算式(含计算式)")) {
        table = ReportTable::JSS;
        query = &DM->qryReportJSS;
        order = QStringLiteral("Select * from JSS Order by 单位工程id,分部id,清单id,id");
    } else {
        return {};
    }
    if (!query->isOpen())
        return fail(ErrorKind::Failed, QStringLiteral("报表数据库没有打开。"));
    // A table is filled once per page refresh; later reports of the same kind read its rows.
    if (query->recordCount() == 0) {
        ReportScope scope { m_project, m_unit, m_division, m_level };
        // The fill appends through a statement over the table alone.
        jet::Query fill(*query->database());
        fill.setSql(QStringLiteral("Select * from ")
            + (table == ReportTable::Total      ? QStringLiteral("Total")
                    : table == ReportTable::JSS ? QStringLiteral("JSS")
                                                : QStringLiteral("NoJSS")));
        fill.open();
        if (Status s = FillReportTable(table, scope, fill); !s)
            return s;
    }
    query->close();
    query->setSql(order);
    query->open();
    return {};
}

Status ReportRunner::DoReportAction(int action, const QString &path)
{
    if (!fs::fileExists(path))
        return fail(ErrorKind::NotFound, missingFileMessage(path));
    if (Status s = m_engine->loadTemplate(path); !s)
        return s;
    if (action == Design) {
        if (m_engine->designReport(m_window))
            return m_engine->prepareReport(m_window);
        return {};
    }
    if (Status s = m_engine->prepareReport(m_window); !s)
        return s;
    switch (action) {
    case Print:
        return m_engine->printPreparedReport(1);
    case ExportExcel: {
        const Expected<QString> target = ExcelExportFileName(QFileInfo(path).completeBaseName());
        if (!target)
            return target.failure();
        const bool batch = batchExcel();
        if (Status s = m_engine->exportExcel(*target, !batch, !batch, m_window); !s)
            return s;
        m_lastExport = *target;
        return {};
    }
    default:
        return {};
    }
}

Expected<QString> ReportRunner::ExcelExportFileName(const QString &name) const
{
    const QString project = m_project ? m_project->GCInfo().GCMC() : QString();
    // The project name becomes a folder: a name that cannot be one gets no export at all.
    if (project.trimmed().isEmpty() || !IsValidProjectName(project) || project.contains(QLatin1Char(':')))
        return fail(ErrorKind::Invalid,
            QStringLiteral("工程名称“%1”不能用作文件夹名称，无法导出Excel文件。").arg(project));
    const QString excel = fs::programPath(QStringLiteral("Excel"));
    const QString folder = fs::resolve(excel, project);
    if (!ForceDirs(folder))
        return fail(ErrorKind::Io, QStringLiteral("无法创建文件夹%1，无法导出Excel文件。").arg(folder));
    return QDir(folder).filePath(name + QStringLiteral(".xlsx"));
}

} // namespace jss
