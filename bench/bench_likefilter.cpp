// A two-word library search on a 100,000-row bill table: through the database layer
// (MakeLikeFilter, Jet Like, rows loaded into the dataset) against the same search written
// straight for sqlite3. The last line gives the ratio of the two.
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "services/data/DatabaseHelpers.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;
const QString kSearch = QStringLiteral("土方 开挖");

struct Library
{
    QTemporaryDir dir;
    QString path;

    Library()
    {
        path = dir.filePath(QStringLiteral("清单库.mdb"));
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
            "CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE,"
            " QD_NA TEXT COLLATE NOCASE, QD_DW TEXT COLLATE NOCASE, QD_SX TEXT COLLATE NOCASE,"
            " QDLB TEXT COLLATE NOCASE, SE_NO TEXT COLLATE NOCASE, JSGZ TEXT COLLATE NOCASE);"
            "BEGIN;",
            nullptr, nullptr, nullptr);
        const QStringList words = { QStringLiteral("土方"), QStringLiteral("开挖"), QStringLiteral("混凝土"),
            QStringLiteral("钢筋"), QStringLiteral("砌筑"), QStringLiteral("基础"), QStringLiteral("回填"),
            QStringLiteral("石方"), QStringLiteral("模板"), QStringLiteral("抹灰"), QStringLiteral("防水"),
            QStringLiteral("保温"), QStringLiteral("楼地面"), QStringLiteral("天棚"), QStringLiteral("门窗"),
            QStringLiteral("涂料"), QStringLiteral("脚手架"), QStringLiteral("垫层"), QStringLiteral("沟槽"),
            QStringLiteral("基坑"), QStringLiteral("运输"), QStringLiteral("C30"), QStringLiteral("现浇"),
            QStringLiteral("预制") };
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO QDK (QD_NO, QD_NA, QD_DW, QD_SX, QDLB, SE_NO, JSGZ) VALUES (?,?,?,?,?,?,?)", -1,
            &insert, nullptr);
        QRandomGenerator random(20240501);
        for (int i = 0; i < kRows; ++i) {
            QString name;
            for (int w = 0; w < 3; ++w)
                name += words[static_cast<int>(random.bounded(static_cast<quint32>(words.size())))];
            const QByteArray code = QStringLiteral("%1").arg(10101001 + i, 9, 10, QLatin1Char('0')).toUtf8();
            const QByteArray na = name.toUtf8();
            const QByteArray se = code.left(6);
            sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, na.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "m3", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, "XYZ", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, i % 2 ? "2013" : "2008", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, se.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, "按设计图示尺寸以体积计算", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

void BM_LayerSearch(benchmark::State &state)
{
    jss::jet::Database db;
    if (!jss::OpenDatabase(db, library().path)) {
        state.SkipWithError("library missing");
        return;
    }
    jss::jet::Query q(db);
    qint64 rows = 0;
    for (auto _ : state) {
        QString filter;
        jss::MakeLikeFilter(QStringLiteral("QD_NA"), kSearch, filter);
        q.close();
        q.clearSql();
        q.addSqlLine(QStringLiteral("Select * from QDK "));
        q.addSqlLine(QStringLiteral(" Where ") + filter);
        q.addSqlLine(QStringLiteral(" Order by QD_ID"));
        q.open();
        rows = 0;
        for (q.first(); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.fieldByName(QStringLiteral("QD_NO")).asString());
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_DirectSearch(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(library().path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db,
            "Select * from QDK Where QD_NA LIKE '%土方%' AND QD_NA LIKE '%开挖%' Order by QD_ID", -1, &stmt,
            nullptr);
        rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_LayerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSearch)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so main can print their ratio last.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    library();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto layer = reporter.times.find("BM_LayerSearch");
    const auto direct = reporter.times.find("BM_DirectSearch");
    if (layer != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
        std::printf("likefilter: layer %.2f ms, direct %.2f ms, ratio layer/direct %.2f\n", layer->second,
            direct->second, layer->second / direct->second);
    return 0;
}
