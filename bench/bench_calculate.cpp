#include "AlternatingRounds.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDXGCItem.h"

#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

// The same formulas evaluated bare: normalised and parsed one after the other, names read
// from a prepared table, nothing read from or written to a tree.
class BareFormulas
{
public:
    BareFormulas()
        : m_formulas(bench::GenerateProjectFormulas())
    {
        for (int k = 0, n = bench::GeneratedPositionCount(); k < n; ++k)
            m_positions.insert(bench::GeneratedPositionName(k), 1.0 + k % 7);
        m_parser.OnGetVar = [this](TMathParser *, const QString &name, long double &value, bool &found) {
            const auto it = m_positions.constFind(name);
            if (it != m_positions.constEnd()) {
                value = *it;
                found = true;
            }
        };
    }

    qsizetype count() const { return m_formulas.size(); }

    double run()
    {
        return bench::SecondsOf([this] {
            long double sum = 0;
            for (const QString &f : m_formulas) {
                m_parser.ParseString = NormalizeFormula(f);
                m_parser.Parse();
                sum += m_parser.ParseResult();
            }
            benchmark::DoNotOptimize(sum);
        });
    }

private:
    QStringList m_formulas;
    QHash<QString, double> m_positions;
    TMathParser m_parser;
};

// glibc defers merging freed blocks to the next large allocation; one is made here so that a
// freed project's cost is not counted in whatever is timed next.
void settleFreedMemory()
{
    void *large = std::malloc(1 << 20);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    // The project as the program saves it, quantities included, and as a file holds it
    // before it was ever calculated (a generated or converted project).
    QByteArray saved, neverCalculated;
    {
        TQNNativeXML doc;
        doc.setRoot(bench::GenerateProject());
        neverCalculated = doc.WriteToStream();
        doc.DXGCItem()->CalculateAll();
        saved = doc.WriteToStream();
    }
    settleFreedMemory();

    const long rssBefore = statusKb("VmRSS");
    TQNNativeXML calculated;
    calculated.ReadFromStream(saved);
    const long rssLoaded = statusKb("VmRSS");
    TDXGCItem *dx = calculated.DXGCItem();
    dx->CalculateAll();
    const long rssCalculated = statusKb("VmRSS");

    BareFormulas bare;
    // The first calculation of a project just read: the load is not counted, and the tree
    // is freed before the bare side runs.
    const auto firstCalculation = [](const QByteArray &file) {
        auto loaded = std::make_unique<TQNNativeXML>();
        loaded->ReadFromStream(file);
        TDXGCItem *project = loaded->DXGCItem();
        const double s = bench::SecondsOf([project] { project->CalculateAll(); });
        loaded.reset();
        settleFreedMemory();
        return s;
    };
    std::vector<bench::Comparison> comparisons {
        { "calculate_all/bare", 1.3, [dx] { return bench::SecondsOf([dx] { dx->CalculateAll(); }); },
            [&bare] { return bare.run(); }, {}, {} },
        { "first_calculate/bare", 1.6, [&] { return firstCalculation(saved); },
            [&bare] { return bare.run(); }, {}, {} },
        { "first_calculate_never_calculated/bare", 0, [&] { return firstCalculation(neverCalculated); },
            [&bare] { return bare.run(); }, {}, {} },
    };
    bench::RegisterAlternating(comparisons, 9);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("project of %lld formulas (200,000 lines); each round times ours, then bare\n",
        static_cast<long long>(bare.count()));
    bench::PrintSummary(comparisons);
    std::printf("tree memory: %.1f MB loaded, %.1f MB calculated (VmRSS growth)\n",
        (rssLoaded - rssBefore) / 1024.0, (rssCalculated - rssBefore) / 1024.0);
    bench::PrintGoals(comparisons);
    return 0;
}
