// Library searches on a 100,000-row bill table through the database layer (MakeLikeFilter or the
// tree click's prefix search, Jet Like, rows loaded into the dataset) against the same search
// written straight for sqlite3 on the strongest plain connection, building the same strings. The two sides
// alternate round by round; the last lines give the median ratio of each search.
#include "Goals.h"
#include "LibraryNames.h"
#include "SqlitePeer.h"

#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "services/data/DatabaseHelpers.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO QDK (QD_NO, QD_NA, QD_DW, QD_SX, QDLB, SE_NO, JSGZ) VALUES (?,?,?,?,?,?,?)", -1,
            &insert, nullptr);
        QRandomGenerator random(20240501);
        for (int i = 0; i < kRows; ++i) {
            const QString name = jss::bench::randomLibraryName(random);
            // Some libraries write a province mark before their own codes.
            const QByteArray code = ((i % 50 == 0 ? QStringLiteral("闽") : QString())
                + QStringLiteral("%1").arg(10101001 + i, 9, 10, QLatin1Char('0')))
                                        .toUtf8();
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
        sqlite3_exec(db, "COMMIT; CREATE INDEX QDK_QD_NO ON QDK (QD_NO);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

struct Search
{
    const char *goal;
    QString layerWhere; // Jet condition the program writes, empty: built by MakeLikeFilter
    QString searchText; // for MakeLikeFilter
    const char *sqliteWhere; // the same search written for SQLite
    double target;
};

const Search kSearches[] = {
    // SQLite's own LIKE folds case character by character and instr() counts characters; the
    // peer's memmem function is the fastest substring test, and the words have no case.
    { "likefilter_words", {}, QStringLiteral("土方 开挖"),
        "contains(QD_NA, '土方') AND contains(QD_NA, '开挖')", 1.5 },
    { "likefilter_empty", {}, QString(), "QD_NA IS NOT NULL", 1.3 },
    { "likefilter_prefix", QStringLiteral("QD_NO Like '010101*' or QD_NO Like '闽010101*'"), {},
        "(QD_NO >= '010101' AND QD_NO < '010102') OR (QD_NO >= '闽010101' AND QD_NO < '闽010102')", 1.5 },
};

// Through the layer: the statement as the windows build it, every row loaded into the dataset,
// then every field read as text as the grid fill does.
qint64 layerSearch(jss::jet::Query &q, const Search &s)
{
    QString filter = s.layerWhere;
    if (filter.isEmpty())
        jss::MakeLikeFilter(QStringLiteral("QD_NA"), s.searchText, filter);
    q.close();
    q.clearSql();
    q.addSqlLine(QStringLiteral("Select * from QDK "));
    q.addSqlLine(QStringLiteral(" Where ") + filter);
    q.addSqlLine(QStringLiteral(" Order by QD_ID"));
    q.open();
    qint64 rows = 0;
    const int fields = q.fieldCount();
    for (q.first(); !q.eof(); q.next()) {
        for (int f = 0; f < fields; ++f)
            benchmark::DoNotOptimize(jss::jet::Field(&q, f).asString());
        ++rows;
    }
    return rows;
}

// Straight sqlite3, building the same strings the layer builds, one row at a time.
qint64 sqliteSearch(sqlite3 *db, const Search &s)
{
    const std::string sql = std::string("Select * from QDK Where ") + s.sqliteWhere + " Order by QD_ID";
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    qint64 rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                benchmark::DoNotOptimize(QString::number(sqlite3_column_int64(stmt, c)));
            else
                benchmark::DoNotOptimize(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c)));
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void BM_Layer(benchmark::State &state, const Search *s)
{
    jss::jet::Database db;
    if (!jss::OpenDatabase(db, library().path)) {
        state.SkipWithError("library missing");
        return;
    }
    jss::jet::Query q(db);
    qint64 rows = 0;
    for (auto _ : state)
        rows = layerSearch(q, *s);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Sqlite(benchmark::State &state, const Search *s)
{
    sqlite3 *db = jss::bench::OpenPeerConnection(library().path, false);
    qint64 rows = 0;
    for (auto _ : state)
        rows = sqliteSearch(db, *s);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

// The best of a few runs: other work on the machine only ever adds time.
double secondsOf(const std::function<void()> &run, int repeats)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best
            = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    library();
    for (const Search &s : kSearches) {
        benchmark::RegisterBenchmark((std::string("BM_Layer/") + s.goal).c_str(), BM_Layer, &s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Sqlite/") + s.goal).c_str(), BM_Sqlite, &s)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Side by side, round after round, so both meet the same machine load.
    constexpr int kRounds = 11;
    jss::jet::Database layerDb;
    if (!jss::OpenDatabase(layerDb, library().path))
        return 1;
    jss::jet::Query q(layerDb);
    sqlite3 *direct = jss::bench::OpenPeerConnection(library().path, false);
    struct Figure
    {
        std::string goal;
        double ratio;
        double target;
    };
    std::vector<Figure> goals;
    for (const Search &s : kSearches) {
        const int repeats = s.searchText.isEmpty() && s.layerWhere.isEmpty() ? 3 : 20;
        qint64 layerRows = 0, directRows = 0;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            // Which side goes first changes every round.
            double ours = 0, peer = 0;
            if (round % 2 == 0) {
                ours = secondsOf([&] { layerRows = layerSearch(q, s); }, repeats);
                peer = secondsOf([&] { directRows = sqliteSearch(direct, s); }, repeats);
            } else {
                peer = secondsOf([&] { directRows = sqliteSearch(direct, s); }, repeats);
                ours = secondsOf([&] { layerRows = layerSearch(q, s); }, repeats);
            }
            ratios.push_back(ours / peer);
        }
        std::printf("%s: %lld rows (sqlite %lld), ratios min %.2f median %.2f max %.2f over %d rounds\n",
            s.goal, static_cast<long long>(layerRows), static_cast<long long>(directRows),
            *std::min_element(ratios.begin(), ratios.end()), median(ratios),
            *std::max_element(ratios.begin(), ratios.end()), kRounds);
        goals.push_back({ std::string(s.goal) + "/sqlite", median(ratios), s.target });
    }
    sqlite3_close(direct);
    for (const Figure &g : goals)
        jss::bench::Goal(g.goal.c_str(), g.ratio, g.target);
    return jss::bench::GoalsExitCode();
}
