// Kills at random moments while a report is saved as PDF or exported to a workbook, in a folder
// the user chose and in the program's Excel folder: after the start-up clean-up no staging file
// is left anywhere, and each target is its old or its new file, whole.
#include "KillAtRandom.h"
#include "TestSupport.h"

#include "../../report/core/ReportFixtures.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/SafeWrite.h"
#include "report/core/ExcelExport.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PdfExport.h"
#include "services/store/StagingTidy.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace jss;
using namespace jss::test;

namespace {

const char *appVariable = "JSS_EXPORTKILL_APP";
const char *outVariable = "JSS_EXPORTKILL_OUT";
const char *pathVariable = "JSS_EXPORTKILL_PATH";

QString projectExcelFolder(const QString &app)
{
    return app + QStringLiteral("/Excel/教学楼");
}

// A report of some pages from the shipped calculation template.
report::PreparedReport someReport()
{
    RowsDataSource rows({ QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
        QStringLiteral("类型"), QStringLiteral("序号"), QStringLiteral("单位") });
    for (int i = 0; i < 200; ++i)
        rows.add({ QStringLiteral("0101010%1").arg(i), QStringLiteral("挖一般土方，三类土，深2m以内"),
            1.5 * i, 3, QString::number(i + 1), QStringLiteral("m3") });
    Expected<report::ReportTemplate> tpl
        = report::loadTemplateFile(dataPath(QStringLiteral("../../data/report/工程量计算式.rmf")));
    EXPECT_TRUE(tpl.ok());
    report::PrepareOptions options;
    options.dataSet = [&rows](const QString &) { return &rows; };
    options.measure = report::fontTextHeight;
    Expected<report::PreparedReport> prepared = report::prepareReport(*tpl, options);
    EXPECT_TRUE(prepared.ok());
    return prepared ? std::move(*prepared) : report::PreparedReport();
}

// Run by the test below as a child: writes one kind of file over and over until it is killed,
// the user's folder and the program's Excel folder in turn.
TEST(ExportKillChild, WritesUntilKilled)
{
    const QString app = qEnvironmentVariable(appVariable);
    if (app.isEmpty())
        GTEST_SKIP() << "runs only as the child of ExportKill.NothingIsLeftBehindAfterTheStartUpTidy";
    fs::setProgramFolder(app);
    RecordStagingFolders();
    const bool pdf = qEnvironmentVariable(pathVariable) == QLatin1String("pdf");
    const QString name = pdf ? QStringLiteral("报表.pdf") : QStringLiteral("报表.xlsx");
    const QStringList targets { qEnvironmentVariable(outVariable) + QLatin1Char('/') + name,
        projectExcelFolder(app) + QLatin1Char('/') + name };
    const report::PreparedReport prepared = someReport();
    ASSERT_GT(prepared.pages.size(), 2u);
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        const QString &target = targets[round % 2];
        const Status written
            = pdf ? report::exportPdf(prepared, target) : report::exportWorkbook(prepared, target);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
    }
}

// A file as one of our writers leaves it: complete, by the marks of its end.
bool whole(const QString &path)
{
    const QByteArray bytes = readAll(path);
    if (path.endsWith(QLatin1String(".pdf")))
        return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
    // A zip ends with its central directory's end record.
    return bytes.startsWith("PK") && bytes.lastIndexOf("PK\x05\x06") >= bytes.size() - 22 - 0xFFFF;
}

// Every file under `folder` whose name a writer gives its staging files, or that is hidden.
QStringList stagingFilesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (fs::isStagingFileName(it.fileName()) || it.fileName().startsWith(QLatin1Char('.')))
            found << it.filePath();
    }
    return found;
}

TEST(ExportKill, NothingIsLeftBehindAfterTheStartUpTidy)
{
    QTemporaryDir app;
    QTemporaryDir out;
    ASSERT_TRUE(app.isValid() && out.isValid());
    ASSERT_TRUE(QDir().mkpath(projectExcelFolder(app.path())));
    fs::setProgramFolder(app.path());
    int leftByKills = 0;
    for (const char *path : { "pdf", "workbook" }) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(
                QStringLiteral("%1, kill %2").arg(QString::fromUtf8(path)).arg(round + 1).toStdString());
            ASSERT_NO_FATAL_FAILURE(killAtRandom(QStringLiteral("ExportKillChild.WritesUntilKilled"),
                { { QString::fromUtf8(appVariable), app.path() },
                    { QString::fromUtf8(outVariable), out.path() },
                    { QString::fromUtf8(pathVariable), QString::fromUtf8(path) } },
                400000));
            leftByKills += static_cast<int>(
                stagingFilesUnder(out.path()).size() + stagingFilesUnder(app.path()).size());
            (void)RemoveLeftoverStagingFiles();
            const QStringList left = stagingFilesUnder(out.path()) + stagingFilesUnder(app.path());
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
            for (const QString &folder : { out.path(), projectExcelFolder(app.path()) })
                for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                    EXPECT_TRUE(name == QStringLiteral("报表.pdf") || name == QStringLiteral("报表.xlsx"))
                        << name.toStdString();
                    EXPECT_TRUE(whole(folder + QLatin1Char('/') + name)) << name.toStdString();
                }
        }
    }
    // The kills did land while files were being written.
    EXPECT_GT(leftByKills, 0);
    fs::setProgramFolder({});
}

} // namespace
