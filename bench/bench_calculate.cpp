#include "AlternatingRounds.h"
#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/TQNNativeXML.h"
#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace jss;

namespace {

// Bytes in use on the heap.
double heapMb()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The same formulas evaluated bare: normalised and parsed one after the other, names read
// from a prepared table, nothing read from or written to a tree. Each is normalised into the
// parser's own text, as a recalculation does, so that neither side makes a string per formula.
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
                NormalizeFormula(f, m_brackets, m_parser.ParseString);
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
    FormulaBrackets m_brackets;
};

// glibc defers merging freed blocks to the next large allocation; one is made here so that a
// freed project's cost is not counted in whatever is timed next.
void settleFreedMemory()
{
    void *large = std::malloc(1 << 20);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

TGSItem *firstLine(TDXGCItem *dx)
{
    TDWGCItem *unit = dx->DWGCList()->GetItem(0);
    TFBItem *division = unit->GetFBList()->GetItem(0);
    TQDItem *bill = division->GetQDList()->GetItem(0);
    TDEItem *quota = bill->GetDEList()->GetItem(0);
    return quota->GetGSList()->GetItem(0);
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

    const double heapBefore = heapMb();
    TQNNativeXML calculated;
    calculated.ReadFromStream(saved);
    const double heapLoaded = heapMb();
    TDXGCItem *dx = calculated.DXGCItem();
    dx->CalculateAll();
    const double heapCalculated = heapMb();

    BareFormulas bare;
    TGSItem *edited = firstLine(dx);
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
        // A recalculation after an edit, untimed, of one line's formula: "+0" added or taken
        // away again, so that every quantity stays as it is.
        { "calculate_after_edit/bare", 0,
            [dx, edited, formula = edited->MC()] {
                edited->SetMC(edited->MC() == formula ? formula + QStringLiteral("+0") : formula);
                return bench::SecondsOf([dx] { dx->CalculateAll(); });
            },
            [&bare] { return bare.run(); }, {}, {} },
    };
    bench::RegisterAlternating(comparisons, 9);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("project of %lld formulas (200,000 lines); rounds alternate which side goes first\n",
        static_cast<long long>(bare.count()));
    bench::PrintSummary(comparisons);
    std::printf("heap held by the tree: %.1f MB loaded, %.1f MB after its first calculation\n",
        heapLoaded - heapBefore, heapCalculated - heapBefore);
    bench::PrintGoals(comparisons);
    return jss::bench::GoalsExitCode();
}
