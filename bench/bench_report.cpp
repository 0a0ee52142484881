#include "ProjectGenerator.h"

#include "model/report/ReportTables.h"
#include "model/tree/TDXGCItem.h"
#include "platform/jet/DataSource.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"

#include <QGuiApplication>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jss;

namespace {

// 2 unit projects x 10 divisions x 100 bills x 2 quota items x 5 lines: 20,000 lines.
const bench::ProjectShape shape { 2, 10, 100, 2, 5 };

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<TGCInfo> project = bench::GenerateProject(shape);
    TDXGCItem *dx = nullptr;
    QByteArray schema;
    report::ReportTemplate tpl;
    int round = 0;

    Fixture()
    {
        dx = static_cast<TDXGCItem *>(project->childAt(0));
        dx->CalculateAll();
        QFile sql(QStringLiteral(JSS_SOURCE_DIR "/data/sql/reportdata.sql"));
        if (sql.open(QIODevice::ReadOnly))
            schema = sql.readAll();
        Expected<report::ReportTemplate> t = report::loadTemplateFile(
            QStringLiteral(JSS_SOURCE_DIR "/data/report/工程量计算式(含计算式).rmf"));
        if (t)
            tpl = *t;
        else
            std::fprintf(stderr, "%s\n", qPrintable(t.message()));
    }

    // A fresh working database, as each page refresh makes one.
    QString freshDatabase()
    {
        const QString path = dir.filePath(QStringLiteral("ReportData%1.mdb").arg(round++));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }

    // Fills `jss` with the project's rows; milliseconds.
    double fill(jet::Database &db)
    {
        QElapsedTimer t;
        t.start();
        jet::Query q(db);
        q.setSql(QStringLiteral("Select * from JSS"));
        q.open();
        const Status s = FillReportTable(ReportTable::JSS, { dx, nullptr, nullptr, 0 }, q);
        if (!s)
            std::fprintf(stderr, "%s\n", qPrintable(s.message()));
        return t.nsecsElapsed() / 1e6;
    }

    // Reads the rows as the report does and lays out every page, measuring wrapped texts with
    // the fonts as the program does; milliseconds and pages.
    double prepare(jet::Database &db, int &pages, report::TextMeasure measure = report::fontTextHeight)
    {
        QElapsedTimer t;
        t.start();
        jet::Query q(db);
        q.setSql(QStringLiteral("Select * from JSS Order by 单位工程id,分部id,清单id,id"));
        q.open();
        jet::QueryDataSource rows(&q);
        report::PrepareOptions o;
        o.dataSet = [&rows](const QString &) { return &rows; };
        o.variables.insert(QStringLiteral("工程名称"), QStringLiteral("教学楼"));
        o.measure = std::move(measure);
        Expected<report::PreparedReport> r = report::prepareReport(tpl, o);
        pages = r ? static_cast<int>(r->pages.size()) : 0;
        return t.nsecsElapsed() / 1e6;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void FillTables(benchmark::State &state)
{
    for (auto _ : state) {
        jet::Database db;
        db.setDatabaseName(fixture().freshDatabase());
        db.open();
        state.SetIterationTime(fixture().fill(db) / 1000);
    }
}
BENCHMARK(FillTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void PrepareReport(benchmark::State &state)
{
    jet::Database db;
    db.setDatabaseName(fixture().freshDatabase());
    db.open();
    fixture().fill(db);
    int pages = 0;
    for (auto _ : state)
        state.SetIterationTime(fixture().prepare(db, pages) / 1000);
    state.counters["pages"] = pages;
}
BENCHMARK(PrepareReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The two sides alternate round by round on the same machine state.
    Fixture &f = fixture();
    std::vector<double> fills, prepares, estimates, ratios;
    int pages = 0;
    for (int round = 0; round < 9; ++round) {
        jet::Database db;
        db.setDatabaseName(f.freshDatabase());
        db.open();
        const double fill = f.fill(db);
        const double prepare = f.prepare(db, pages);
        int estimatedPages = 0;
        estimates.push_back(f.prepare(db, estimatedPages, report::estimateTextHeight));
        fills.push_back(fill);
        prepares.push_back(prepare);
        ratios.push_back(prepare / fill);
    }
    const auto range = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto [fillLo, fillHi] = range(fills);
    const auto [prepLo, prepHi] = range(prepares);
    std::printf("20,000 lines, %d pages, 9 rounds\n", pages);
    std::printf("fill report tables (JSS): median %.1f ms (%.1f .. %.1f)\n", median(fills), fillLo, fillHi);
    std::printf(
        "prepare and paginate:     median %.1f ms (%.1f .. %.1f)\n", median(prepares), prepLo, prepHi);
    std::printf("the same with the core's estimate of text heights: median %.1f ms\n", median(estimates));
    std::printf("goal prepare_ms: %.1f (<= 1000)\n", median(prepares));
    std::printf("goal prepare_vs_fill: %.2f (<= 3)\n", median(ratios));
    return 0;
}
