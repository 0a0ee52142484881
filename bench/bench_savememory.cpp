// Resident memory of the program across background saves of a 200,000-line project: each save
// runs on a thread of its own and takes its snapshot with helper threads, and what those threads
// leave on the heap must not pile up from one save to the next. Prints the resident size after
// the first save and after ten, and their ratio as the goal.
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/util/HeapArenas.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace jss;

namespace {

// Resident set size in MB, from /proc/self/statm.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0);
}

// One background save, waited for on the event loop as the program's window waits for it.
bool saveInBackground(TDXGCItem *project, const QString &file, const QString &tempFolder)
{
    QEventLoop loop;
    bool ok = false;
    if (!TXMLSaveThread::Start(
            project, file,
            [&](const Status &result) {
                ok = result.ok();
                if (!ok)
                    std::fprintf(stderr, "%s\n", qPrintable(result.message()));
                loop.quit();
            },
            tempFolder))
        return false;
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    limitHeapArenas(); // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    fs::setProgramFolder(home.path());
    const QString tempFolder = home.filePath(QStringLiteral("工程文件/Temp"));
    QDir(home.path()).mkpath(QStringLiteral("工程文件/Temp"));
    const QString file = home.filePath(QStringLiteral("工程文件/基准工程0001.qv"));

    // The project as a user has it: read from its file.
    QByteArray saved;
    {
        TQNNativeXML generated;
        generated.setRoot(bench::GenerateProject());
        generated.setEncoding(QStringLiteral("gb2312"));
        saved = generated.WriteToStream();
    }
    TQNNativeXML doc;
    doc.ReadFromStream(saved);
    saved = QByteArray();
    TDXGCItem *project = doc.DXGCItem();
    project->CalculateAll();
    const double open = residentMb();

    constexpr int kSaves = 10;
    double afterFirst = 0;
    for (int i = 0; i < kSaves; ++i) {
        if (!saveInBackground(project, file, tempFolder)) {
            std::fprintf(stderr, "save %d failed\n", i + 1);
            return 1;
        }
        const double now = residentMb();
        if (i == 0)
            afterFirst = now;
        std::printf("after save %d: %.1f MB resident\n", i + 1, now);
    }
    const double afterAll = residentMb();
    std::printf(
        "200,000-line project open: %.1f MB resident; after the first save %.1f MB, after %d saves %.1f MB\n",
        open, afterFirst, kSaves, afterAll);
    jss::bench::Goal("save_memory_after_10_vs_1", afterFirst > 0 ? afterAll / afterFirst : 0.0, 1.2);
    return jss::bench::GoalsExitCode();
}
