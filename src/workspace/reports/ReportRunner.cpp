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
#include "platform/ui/ProgressWindow.h"
#include "platform/util/HeapArenas.h"
#include "platform/util/OffGuiThread.h"
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/store/Folders.h"
#include "services/store/ProjectArchive.h"
#include "services/store/ProjectNames.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/ProjectWork.h"
#include "workspace/reports/ExportFileName.h"
#include "workspace/reports/TfrmShowHint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace jss {

namespace {

QString missingFileMessage(const QString &path)
{
    return QStringLiteral("报表文件") + path + QStringLiteral("不存在");
}

// Rows read between two turns of the event loop while a report's rows are read in order.
constexpr int kReadStep = 4096;

// Freeing the pages of a large report or the rows read for it takes long enough for the window
// to stop answering: another thread frees them. Memory freed for good (the page is left) goes
// back to the system; freed for the next report, it is kept for that report to use.
template<class T> void freeElsewhere(T held, bool giveBack = false)
{
    QThreadPool::globalInstance()->start([held = std::make_shared<T>(std::move(held)), giveBack]() mutable {
        held.reset();
        if (giveBack)
            returnFreeHeap();
    });
}

std::array<jet::Query *, 3> reportQueries()
{
    return { &DM->qryReportTotal, &DM->qryReportJSS, &DM->qryReportNoJSS };
}

std::vector<jet::RowStore> takeReportRows()
{
    std::vector<jet::RowStore> rows;
    for (jet::Query *q : reportQueries())
        rows.push_back(q->closeTakingRows());
    return rows;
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
    // Every action reads the report's rows again (PrepareReportData) before it prepares them.
    m_engine->setRowsReadOnce(true);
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
    // Detached first: a working database that cannot be made anew must not be re-opened from
    // its old file, whose rows belong to another selection.
    freeElsewhere(takeReportRows());
    DM->ddReportData.close();
    DM->ddReportData.setDatabaseName(QString());
    const QString folder = GetReportPath();
    const QString working = fs::resolve(folder, QStringLiteral("ReportData.mdb"));
    const QString blank = fs::resolve(folder, QStringLiteral("ReportData.rdt"));
    const auto failed = [this](const Failure &f) {
        m_dataFailure = QStringLiteral("无法准备报表数据：") + f.message;
        return Status(f);
    };
    if (!fs::fileExists(blank))
        return failed(Failure { ErrorKind::NotFound, QStringLiteral("报表数据模板%1不存在。").arg(blank) });
    // The copy syncs the disk: it runs on a thread of its own while the window paints.
    Status copied;
    runOffGuiThread([&] {
        // A fill killed midway leaves its rollback journal; the engine would roll it into the
        // fresh copy. It goes first, while the old working database is still the one it
        // belongs to.
        for (const char *suffix : { "-journal", "-wal", "-shm" }) {
            const QString leftover = working + QLatin1String(suffix);
            if (QFileInfo::exists(leftover) && !QFile::remove(leftover)) {
                copied = fail(ErrorKind::Io, QStringLiteral("无法删除文件%1。").arg(leftover));
                return;
            }
        }
        copied = replaceFileWithCopy(blank, working);
    });
    if (!copied)
        return failed(copied.failure());
    DM->ddReportData.setScratch(true);
    if (!OpenDatabase(DM->ddReportData, working))
        return failed(Failure { ErrorKind::NotFound, QStringLiteral("报表数据库%1不存在。").arg(working) });
    m_dataFailure.clear();
    return {};
}

void ReportRunner::ReopenReportDataSets()
{
    for (jet::Query *q : reportQueries()) {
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
    const ProjectWorkHold work;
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
    else if (s && action == ExportExcel)
        ui::DialogService::instance().information(m_window, exportedMessage(m_lastExport));
}

QString ReportRunner::exportedMessage(const QString &file)
{
    return QStringLiteral("文件已经导出,存放于") + QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}

std::shared_ptr<const report::PreparedReport> ReportRunner::takeShownReport()
{
    std::shared_ptr<const report::PreparedReport> shown = m_engine->prepared();
    m_engine->clearPrepared();
    m_engine->showPreparedReport(m_preview);
    return shown;
}

void ReportRunner::clearReport()
{
    freeElsewhere(takeShownReport());
}

void ReportRunner::releaseReport()
{
    const auto hasRows = [](const jet::Query *q) { return q->recordCount() > 0; };
    const bool rows = DM && std::ranges::any_of(reportQueries(), hasRows);
    if (!m_engine->prepared() && !rows)
        return;
    std::shared_ptr<const report::PreparedReport> shown = takeShownReport();
    freeElsewhere(
        std::make_pair(std::move(shown), rows ? takeReportRows() : std::vector<jet::RowStore>()), true);
}

Status ReportRunner::runReport(int action, int reportId)
{
    struct ClearBusy
    {
        ~ClearBusy() { ReportBusy = false; }
    } clearBusy;
    const ProjectWorkHold work;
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
    // The preview shows the report just run or nothing: never pages left from before.
    if (!m_dataFailure.isEmpty() || !DM->ddReportData.isOpen()) {
        clearReport();
        return fail(ErrorKind::Failed,
            m_dataFailure.isEmpty() ? QStringLiteral("报表数据库没有打开。") : m_dataFailure);
    }
    // The pages on screen are exported as they are when nothing they were made from changed
    // since: reading a large report's rows and laying it out again takes seconds, and the
    // reader keeps the page shown.
    if (action == ExportExcel && preparedPagesCurrent(reportId, type, path))
        return exportPrepared(path);
    m_preparedFrom.reset();
    if (Status s = PrepareReportData(type); !s) {
        clearReport();
        return s;
    }
    QFile templateFile(path);
    const QByteArray templateBytes
        = templateFile.open(QIODevice::ReadOnly) ? templateFile.readAll() : QByteArray();
    const Status s = DoReportAction(action, path);
    m_engine->showPreparedReport(m_preview);
    if (m_preview)
        m_preview->setDocumentName(exportBaseName(path));
    if (action != Design && m_engine->prepared() && !templateBytes.isEmpty())
        m_preparedFrom = PreparedFrom { m_engine->prepared(), reportId, type, path, templateBytes, m_level,
            m_unit, m_division };
    return s;
}

bool ReportRunner::preparedPagesCurrent(int reportId, int dataSetType, const QString &path) const
{
    if (!m_preparedFrom)
        return false;
    const PreparedFrom &from = *m_preparedFrom;
    const std::shared_ptr<const report::PreparedReport> pages = m_engine->prepared();
    if (!pages || from.pages.lock() != pages || from.reportId != reportId || from.dataSetType != dataSetType
        || from.path != path || from.level != m_level || from.unit != m_unit || from.division != m_division)
        return false;
    QFile templateFile(path);
    return templateFile.open(QIODevice::ReadOnly) && templateFile.readAll() == from.templateFile;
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
    // A large project writes its rows in steps that let the window paint, under a progress
    // bar that can stop them; stopping takes every row back. The rows are read back in order
    // in such steps too.
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    const FillProgress told = [&](qint64 rows) {
        if (!progress) {
            progress = std::make_unique<ui::ProgressWindow>(
                QStringLiteral("正在准备报表数据......"), QStringLiteral("取消"), 0, 0, m_window);
            progress->setObjectName(QStringLiteral("dlgReportDataProgress"));
            progress->setWindowTitle(QStringLiteral("提示"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAutoReset(false);
        }
        progress->setLabelText(QStringLiteral("正在准备报表数据......（%1行）").arg(rows));
        if (!progress->isVisible() && clock.elapsed() >= 300)
            progress->show();
        report::ReportEngine::tellProgressHook(*progress);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    const QString tableName = table == ReportTable::Total ? QStringLiteral("Total")
        : table == ReportTable::JSS                       ? QStringLiteral("JSS")
                                                          : QStringLiteral("NoJSS");
    // A table is filled once per page refresh; later reports of the same kind read its rows.
    if (query->recordCount() == 0) {
        ReportScope scope { m_project, m_unit, m_division, m_level };
        // The fill appends through a statement over the table alone.
        jet::Query fill(*query->database());
        fill.setSql(QStringLiteral("Select * from ") + tableName);
        fill.open();
        if (Status s = FillReportTable(table, scope, fill, told); !s)
            return s;
    }
    query->close();
    query->setSql(order);
    if (!query->open(kReadStep, [&](int rows) { return told(rows); })) {
        // Stopped while reading: the rows go as with a stopped fill, and the next report of
        // this kind fills the table again.
        query->database()->execute(QStringLiteral("Delete from ") + tableName);
        query->setSql(QStringLiteral("Select * from ") + tableName);
        query->open();
        return fail(ErrorKind::Cancelled, QStringLiteral("报表数据准备已取消。"));
    }
    return {};
}

Status ReportRunner::DoReportAction(int action, const QString &path)
{
    if (!fs::fileExists(path))
        return fail(ErrorKind::NotFound, missingFileMessage(path));
    if (Status s = m_engine->loadTemplate(path); !s) {
        // Nothing of the report asked for can be shown, and the pages of the one before must
        // not be printed or saved in its place.
        clearReport();
        if (s.kind() != ErrorKind::Damaged)
            return s;
        // The remedy goes before the reader's own words.
        QString message = s.message();
        const qsizetype detail = message.indexOf(QStringLiteral("\n详细信息："));
        message.insert(detail < 0 ? message.size() : detail, damagedTemplateRemedy(path));
        return fail(ErrorKind::Damaged, message);
    }
    if (action == Design) {
        // Saved or not, the preview shows the report as its file now stands.
        (void)m_engine->designReport(m_window);
        return m_engine->prepareReport(m_window);
    }
    if (Status s = m_engine->prepareReport(m_window); !s)
        return s;
    switch (action) {
    case Print:
        return m_engine->printPreparedReport(1, m_window);
    case ExportExcel:
        return exportPrepared(path);
    default:
        return {};
    }
}

Status ReportRunner::exportPrepared(const QString &path)
{
    const Expected<QString> target = ExcelExportFileName(exportBaseName(path));
    if (!target)
        return target.failure();
    const bool batch = batchExcel();
    const Expected<QString> written = m_engine->exportExcel(*target, !batch, !batch, m_window);
    if (!written)
        return written.failure();
    m_lastExport = *written;
    return {};
}

QString ReportRunner::damagedTemplateRemedy(const QString &path)
{
    // The report list with its restore command is not on screen: name what the user can do.
    const QString relative = QDir(GetReportPath()).relativeFilePath(path);
    const QString backup = fs::resolve(GetReportBackupPath(), relative);
    QString remedy = QStringLiteral("\n请在“报表:”列表中选择其他报表");
    if (!relative.startsWith(QStringLiteral("..")) && fs::fileExists(backup))
        remedy += QStringLiteral("；要恢复原来的报表，请把备份文件“%1”复制为“%2”")
                      .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(path));
    return remedy + QStringLiteral("。");
}

QString ReportRunner::exportBaseName(const QString &templatePath) const
{
    // A report of one unit project or division must not replace the project's workbook of
    // the same report, nor another part's: the name says which part it shows.
    QString part;
    if (m_level == 1 && m_unit)
        part = m_unit->MC();
    else if (m_level == 2 && m_division)
        part = (m_unit ? m_unit->MC() + QLatin1Char('-') : QString()) + m_division->MC();
    for (QChar &c : part)
        if (c < QLatin1Char(' ') || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // A long unit project name must not make a name the file system refuses; room is kept for
    // the longest extension an export writes.
    const QString extension = QStringLiteral(".xlsx");
    return fitExportFileName(QFileInfo(templatePath).completeBaseName(), part, extension)
        .chopped(extension.size());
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
