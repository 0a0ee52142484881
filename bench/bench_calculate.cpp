#include "ProjectGenerator.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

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

// Keeps the best real time per iteration of every benchmark over its repetitions, in
// milliseconds: on a busy machine the best run is the one least disturbed.
class TimeKeeper : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedRealTime();
            if (!ms.count(name) || t < ms[name])
                ms[name] = t;
        }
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

    // Where the time goes: the same formulas read from the tree's elements, evaluated with
    // the prepared names, nothing written back.
    std::vector<const xml::XmlNode *> formulaItems;
    for (int u = 0; u < dx->DWGCList()->childCount(); ++u)
        for (int f = 0; f < dx->DWGCList()->GetItem(u)->GetFBList()->childCount(); ++f) {
            TQDList *bills = dx->DWGCList()->GetItem(u)->GetFBList()->GetItem(f)->GetQDList();
            for (int q = 0; q < bills->childCount(); ++q) {
                formulaItems.push_back(bills->GetItem(q));
                TDEList *quotas = bills->GetItem(q)->GetDEList();
                for (int d = 0; d < quotas->childCount(); ++d)
                    for (int g = 0; g < quotas->GetItem(d)->GetGSList()->childCount(); ++g)
                        formulaItems.push_back(quotas->GetItem(d)->GetGSList()->GetItem(g));
            }
        }
    benchmark::RegisterBenchmark("FormulasReadFromTree",
        [&](benchmark::State &state) {
            for (auto _ : state) {
                long double sum = 0;
                for (const xml::XmlNode *item : formulaItems) {
                    const auto *qd = dynamic_cast<const TQDItem *>(item);
                    parser.ParseString = NormalizeFormula(prop::text(item, qd ? attr::gs : attr::mc));
                    parser.Parse();
                    sum += parser.ParseResult();
                }
                benchmark::DoNotOptimize(sum);
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);

    benchmark::RegisterBenchmark("CalculateAll",
        [dx](benchmark::State &state) {
            for (auto _ : state)
                dx->CalculateAll();
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("FormulasAlone",
        [&](benchmark::State &state) {
            for (auto _ : state) {
                long double sum = 0;
                for (const QString &f : formulas) {
                    parser.ParseString = NormalizeFormula(f);
                    parser.Parse();
                    sum += parser.ParseResult();
                }
                benchmark::DoNotOptimize(sum);
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);

    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    const double calc = keeper.ms["CalculateAll"];
    const double alone = keeper.ms["FormulasAlone"];
    const double fromTree = keeper.ms["FormulasReadFromTree"];
    std::printf("best of 5 runs each; the same formulas read from the tree, nothing written: %.1f ms (%.2f x "
                "alone)\n",
        fromTree, alone > 0 ? fromTree / alone : 0.0);
    std::printf("formulas: %lld; CalculateAll %.1f ms, formulas alone %.1f ms: ratio %.2f (goal <= 1.5)\n",
        static_cast<long long>(formulas.size()), calc, alone, alone > 0 ? calc / alone : 0.0);
    std::printf(
        "tree memory: %.1f MB built, %.1f MB calculated (VmRSS growth; goal < 200 MB); VmHWM %.1f MB\n",
        (rssBuilt - rssBefore) / 1024.0, (rssCalculated - rssBefore) / 1024.0, hwm / 1024.0);
    return 0;
}
