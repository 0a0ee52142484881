#include "ProjectGenerator.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDXGCItem.h"

#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace jss;

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unreadable.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Keeps the real time per iteration of every benchmark, in milliseconds.
class TimeKeeper : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    const long rssBefore = statusKb("VmRSS");
    std::unique_ptr<TGCInfo> root = bench::GenerateProject();
    const long rssBuilt = statusKb("VmRSS");
    auto *dx = dynamic_cast<TDXGCItem *>(root->firstChild(u"dxgc"));
    dx->CalculateAll();
    const long rssCalculated = statusKb("VmRSS");
    const long hwm = statusKb("VmHWM");

    const QStringList formulas = bench::GenerateProjectFormulas();
    QHash<QString, double> positions;
    for (int k = 0, n = bench::GeneratedPositionCount(); k < n; ++k)
        positions.insert(bench::GeneratedPositionName(k), 1.0 + k % 7);
    TMathParser parser;
    parser.OnGetVar = [&positions](TMathParser *, const QString &name, long double &value, bool &found) {
        const auto it = positions.constFind(name);
        if (it != positions.constEnd()) {
            value = *it;
            found = true;
        }
    };

    benchmark::RegisterBenchmark("CalculateAll", [dx](benchmark::State &state) {
        for (auto _ : state)
            dx->CalculateAll();
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FormulasAlone", [&](benchmark::State &state) {
        for (auto _ : state) {
            long double sum = 0;
            for (const QString &f : formulas) {
                parser.ParseString = NormalizeFormula(f);
                parser.Parse();
                sum += parser.ParseResult();
            }
            benchmark::DoNotOptimize(sum);
        }
    })->Unit(benchmark::kMillisecond);

    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    const double calc = keeper.ms["CalculateAll"];
    const double alone = keeper.ms["FormulasAlone"];
    std::printf("formulas: %lld; CalculateAll %.1f ms, formulas alone %.1f ms: ratio %.2f (goal <= 1.5)\n",
                static_cast<long long>(formulas.size()), calc, alone, alone > 0 ? calc / alone : 0.0);
    std::printf("tree memory: %.1f MB built, %.1f MB calculated (VmRSS growth; goal < 200 MB); VmHWM %.1f MB\n",
                (rssBuilt - rssBefore) / 1024.0, (rssCalculated - rssBefore) / 1024.0, hwm / 1024.0);
    return 0;
}
