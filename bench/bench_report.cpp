/*
 * Benchmarks the report pipeline on a generated 20,000-line project: filling the JSS report table,
 * preparing and paginating the calculation report, and handing the prepared report to a shown
 * preview. One lazily built Fixture holds the project, the working-database schema, the loaded
 * template and a counter that names every fresh database file. prepare() keeps its result in
 * `last`, which show() then displays. main first runs the two registered Google Benchmark cases,
 * then nine rounds that set the fill against a bare prepared INSERT of the same rows, prints
 * medians with their ranges and checks them against goals.
 */
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/report/ReportTables.h"
#include "model/tree/TDXGCItem.h"
#include "platform/jet/DataSource.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/ReportPreview.h"

#include <QApplication>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringList>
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
    // Built with the member initialisers, before the constructor body, which reads its first
    // child.
    std::unique_ptr<TGCInfo> project = bench::GenerateProject(shape);
    TDXGCItem *dx = nullptr;
    QByteArray schema;
    report::ReportTemplate tpl;
    std::shared_ptr<const report::PreparedReport> last; // of the last prepare()
    int round = 0;

    Fixture()
    {
        // Calculated once here, so every fill and prepare reads the same computed project.
        dx = static_cast<TDXGCItem *>(project->childAt(0));
        dx->CalculateAll();
        QFile sql(QStringLiteral(JSS_SOURCE_DIR "/data/sql/reportdata.sql"));
        // If the script cannot be read, `schema` stays empty and freshDatabase creates files
        // without tables.
        if (sql.open(QIODevice::ReadOnly))
            schema = sql.readAll();
        Expected<report::ReportTemplate> t = report::loadTemplateFile(
            QStringLiteral(JSS_SOURCE_DIR "/data/report/工程量计算式(含计算式).rmf"));
        // On failure `tpl` stays default-constructed and only the message is printed; the
        // benchmarks still run.
        if (t)
            tpl = *t;
        else
            std::fprintf(stderr, "%s\n", qPrintable(t.message()));
    }

    // A fresh working database, as each page refresh makes one.
    QString freshDatabase()
    {
        // The post-increment gives every call its own file, ReportData0.mdb, ReportData1.mdb and
        // so on, so no fill lands in a table that is already filled.
        const QString path = dir.filePath(QStringLiteral("ReportData%1.mdb").arg(round++));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
        // Closed before the path is returned, so the jet::Database that opens it next is the only
        // connection.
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
        // The open query over JSS is the target the rows go into; only the project item is passed.
        const Status s = FillReportTable(ReportTable::JSS, { dx, nullptr, nullptr, 0 }, q);
        if (!s)
            std::fprintf(stderr, "%s\n", qPrintable(s.message()));
        return t.nsecsElapsed() / 1e6;
    }

    // The fair peer of the fill: the same rows, read back from a filled table beforehand,
    // inserted through one prepared statement in one transaction; milliseconds.
    struct PeerRows
    {
        std::vector<QString> names;
        std::vector<std::vector<QVariant>> rows;
    };
    PeerRows peerRows()
    {
        PeerRows out;
        jet::Database db;
        db.setDatabaseName(freshDatabase());
        db.open();
        // Filled once in a scratch database, so the peer inserts exactly the rows the fill makes.
        fill(db);
        jet::Query q(db);
        q.setSql(QStringLiteral("Select * from JSS"));
        q.open();
        for (int f = 0; f < q.fieldCount(); ++f)
            if (q.fieldName(f).compare(QStringLiteral("id"), Qt::CaseInsensitive) != 0)
                out.names.push_back(q.fieldName(f));
        for (int r = 0; r < q.recordCount(); ++r) {
            std::vector<QVariant> row;
            for (const QString &n : out.names)
                row.push_back(q.value(r, q.fieldIndex(n)));
            out.rows.push_back(std::move(row));
        }
        return out;
    }
    double insert(jet::Database &db, const PeerRows &peer)
    {
        QElapsedTimer t;
        t.start();
        QStringList names, marks;
        for (const QString &n : peer.names) {
            // Each column name is double-quoted as an SQL identifier.
            names << QLatin1Char('"') + n + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql
            = QStringLiteral("INSERT INTO JSS(%1) VALUES(%2)").arg(names.join(','), marks.join(',')).toUtf8();
        sqlite3 *h = db.handle();
        // One transaction around all rows.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
        // One UTF-8 buffer per column keeps each SQLITE_STATIC text alive until sqlite3_step has
        // used it; a column's buffer is overwritten only on the next row, after the reset.
        std::vector<QByteArray> texts(peer.names.size());
        for (const std::vector<QVariant> &row : peer.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                const QVariant &v = row[c];
                // SQLite parameters count from 1: column 0 binds to parameter 1.
                const int k = static_cast<int>(c) + 1;
                if (v.isNull())
                    sqlite3_bind_null(stmt, k);
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(stmt, k, v.toDouble());
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    sqlite3_bind_int64(stmt, k, v.toLongLong());
                else {
                    texts[c] = v.toString().toUtf8();
                    sqlite3_bind_text(
                        stmt, k, texts[c].constData(), static_cast<int>(texts[c].size()), SQLITE_STATIC);
                }
            }
            sqlite3_step(stmt);
            // Reset makes the same prepared statement ready for the next row; every parameter is
            // bound again there.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return t.nsecsElapsed() / 1e6;
    }

    // The prepared report handed to a shown preview until its first page is on screen;
    // milliseconds.
    double show(const std::shared_ptr<const report::PreparedReport> &prepared)
    {
        report::ReportPreview preview;
        preview.resize(900, 700);
        preview.show();
        // Showing the window and handling its events happen before the clock starts, so only the
        // hand-over and the paint are timed.
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        preview.setReport(prepared);
        // grab() paints the preview with the report in it; a null image gives -1 instead of a
        // time.
        const QImage shown = preview.grab().toImage();
        const double ms = t.nsecsElapsed() / 1e6;
        return shown.isNull() ? -1 : ms;
    }

    // Reads the rows as the report does and lays out every page, measuring wrapped texts with
    // the fonts as the program does; milliseconds and pages.
    double prepare(jet::Database &db, int &pages, report::TextMeasure measure = report::fontTextHeight)
    {
        QElapsedTimer t;
        t.start();
        jet::Query q(db);
        // Sorted by unit project, division, bill, then id.
        q.setSql(QStringLiteral("Select * from JSS Order by 单位工程id,分部id,清单id,id"));
        q.open();
        jet::QueryDataSource rows(&q);
        report::PrepareOptions o;
        // Every data-set name the template asks for gets the same rows.
        o.dataSet = [&rows](const QString &) { return &rows; };
        o.variables.insert(QStringLiteral("工程名称"), QStringLiteral("教学楼"));
        o.measure = std::move(measure);
        Expected<report::PreparedReport> r = report::prepareReport(tpl, o);
        const double ms = t.nsecsElapsed() / 1e6;
        // A failed prepare gives 0 pages and leaves `last` as it was.
        pages = r ? static_cast<int>(r->pages.size()) : 0;
        if (r)
            last = std::make_shared<const report::PreparedReport>(std::move(*r));
        return ms;
    }
};

Fixture &fixture()
{
    // Built on the first call, which comes after main has made the QApplication that fonts and the
    // preview need.
    static Fixture f;
    return f;
}

void FillTables(benchmark::State &state)
{
    for (auto _ : state) {
        jet::Database db;
        db.setDatabaseName(fixture().freshDatabase());
        db.open();
        // Only the fill is timed, not opening the database; SetIterationTime takes seconds, hence
        // the division by 1000.
        state.SetIterationTime(fixture().fill(db) / 1000);
    }
}
BENCHMARK(FillTables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void PrepareReport(benchmark::State &state)
{
    jet::Database db;
    db.setDatabaseName(fixture().freshDatabase());
    db.open();
    // Filled once outside the loop, so each iteration times only the prepare.
    fixture().fill(db);
    int pages = 0;
    for (auto _ : state)
        state.SetIterationTime(fixture().prepare(db, pages) / 1000);
    // The page count of the last iteration.
    state.counters["pages"] = pages;
}
BENCHMARK(PrepareReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper of the two middle values; with 9 values it is the
    // one at index 4.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and the preview need an application; the preview is shown off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The sides alternate round by round on the same machine state: the fill and its peer
    // swap places every round, each on a fresh working database.
    Fixture &f = fixture();
    // Read once, so every round inserts identical rows.
    const Fixture::PeerRows peer = f.peerRows();
    std::vector<double> fills, inserts, fillRatios, prepares, estimates, prepareRatios, shows;
    int pages = 0;
    for (int round = 0; round < 9; ++round) {
        jet::Database filled, inserted;
        filled.setDatabaseName(f.freshDatabase());
        filled.open();
        inserted.setDatabaseName(f.freshDatabase());
        inserted.open();
        double fill = 0, insert = 0;
        // Even rounds fill first and odd rounds insert first, so neither side always runs on a
        // warmer machine.
        if (round % 2 == 0) {
            fill = f.fill(filled);
            insert = f.insert(inserted, peer);
        } else {
            insert = f.insert(inserted, peer);
            fill = f.fill(filled);
        }
        const double prepare = f.prepare(filled, pages);
        // Shows the report prepared on the line above.
        shows.push_back(f.show(f.last));
        int estimatedPages = 0;
        // Same layout with the core's text-height estimate; its page count is discarded.
        estimates.push_back(f.prepare(filled, estimatedPages, report::estimateTextHeight));
        fills.push_back(fill);
        inserts.push_back(insert);
        // For example, a 300 ms fill against a 100 ms insert gives 3.0, which is checked against a
        // goal of 2.
        fillRatios.push_back(fill / insert);
        prepares.push_back(prepare);
        prepareRatios.push_back(prepare / insert);
    }
    const auto range = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto line = [&](const char *what, const std::vector<double> &v, const char *unit) {
        const auto [lo, hi] = range(v);
        std::printf("%-44s median %.2f%s (%.2f .. %.2f)\n", what, median(v), unit, lo, hi);
    };
    // `pages` holds the count from the last round.
    std::printf("20,000 lines, %zu rows, %d pages, 9 rounds\n", peer.rows.size(), pages);
    line("fill report tables (JSS):", fills, " ms");
    line("one prepared INSERT, one transaction:", inserts, " ms");
    line("fill / INSERT:", fillRatios, "");
    line("prepare and paginate:", prepares, " ms");
    line("prepare / INSERT:", prepareRatios, "");
    line("preview: report handed over to first page:", shows, " ms");
    std::printf("the same with the core's estimate of text heights: median %.1f ms\n", median(estimates));
    jss::bench::Goal("prepare_ms", median(prepares), 1000, 1);
    jss::bench::Goal("preview_first_page_ms", median(shows), 100, 1);
    jss::bench::Goal("fill_vs_insert", median(fillRatios), 2);
    jss::bench::Goal("prepare_vs_insert", median(prepareRatios), 3);
    return jss::bench::GoalsExitCode();
}
