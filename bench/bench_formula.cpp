/*
 * Times the project's formula path (NormalizeFormula, then TMathParser::Parse) against muparser
 * and against a recursive-descent evaluator, over a corpus of typed formulas. corpus() builds the
 * formula lists once. Each typed formula is normalised and kept in a comparison group only when
 * both sides of that group accept it, so the two sides always time the same formulas. The
 * registered benchmarks and the comparisons passed to RegisterAlternating all read those lists.
 * SummaryReporter keeps each benchmark's time per iteration, and main turns these into formulas
 * per second after the runs; the goals decide the exit code.
 */
#include "AlternatingRounds.h"
#include "DescentEvaluator.h"
#include "FormulaCorpus.h"
#include "Goals.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace jss;

namespace {

// The lists of each group run in step, so index i names the same formula in each of them:
// normal[i] is typed[i] normalised, sharedMu[i] belongs to sharedTyped[i], and descentTyped,
// descentNormal and descentText line up the same way.
struct Corpus
{
    QStringList typed;
    QStringList normal;
    // The formulas both grammars accept: typed, normalised for us, and as muparser gets them.
    QStringList sharedTyped;
    std::vector<std::string> sharedMu;
    // The formulas ours and the recursive-descent peer both accept: typed, normalised for
    // us, and normalised as the peer reads them; and how many of them give the same value.
    QStringList descentTyped;
    QStringList descentNormal;
    std::vector<std::string> descentText;
    // Counted in corpus(), so it runs from 0 to descentText.size().
    int descentAgreeing = 0;
};

// The callback scans the corpus variables in order and takes the first whose name matches exactly;
// on no match it returns without touching value or found.
void attachVariables(TMathParser &parser)
{
    parser.OnGetVar = [](TMathParser *, const QString &name, long double &value, bool &found) {
        for (const bench::CorpusVariable &v : bench::CorpusVariables()) {
            if (name == QLatin1StringView(v.name)) {
                value = v.value;
                found = true;
                return;
            }
        }
    };
}

double sqr(double x)
{
    return x * x;
}
double truncate(double x)
{
    return std::trunc(x);
}
double frac(double x)
{
    // The fraction keeps the sign of x: frac(-2.75) is -2.75 - (-2) = -0.75.
    return x - std::trunc(x);
}
double roundEven(double x)
{
    // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return std::nearbyint(x);
}

// muparser's own number reader goes through a string stream; a reader on std::from_chars
// is the fastest its library allows, so the comparison is made against that.
int readNumber(const mu::char_type *expression, int *position, mu::value_type *value)
{
    // Returning 0 leaves the character to muparser's other readers; returning 1 with position
    // advanced hands muparser the value.
    const char *begin = expression;
    // Signs are operators to muparser, and "inf" or "nan" would be names.
    if (!((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return 0;
    // from_chars takes the longest prefix that forms a number. For "2.5*x" it stops at '*', so
    // position moves on by 3 and value becomes 2.5.
    const char *end = begin + std::char_traits<char>::length(begin);
    double v = 0;
    const auto [stop, error] = std::from_chars(begin, end, v);
    // A lone "." ends here as an error and is left to muparser.
    if (error != std::errc() || stop == begin)
        return 0;
    *position += static_cast<int>(stop - begin);
    *value = v;
    return 1;
}

// muparser with the corpus variables, the lower-case functions of our grammar it lacks and
// the faster number reader.
class MuParser
{
public:
    MuParser()
    {
        m_parser.AddValIdent(readNumber);
        const auto &vars = bench::CorpusVariables();
        // DefineVar binds each name to the address of its element, so the vector must not
        // reallocate while the loop pushes; reserving the full size first keeps every earlier
        // address valid.
        m_values.reserve(vars.size());
        for (const bench::CorpusVariable &v : vars) {
            m_values.push_back(v.value);
            m_parser.DefineVar(v.name, &m_values.back());
        }
        m_parser.DefineFun("sqr", sqr);
        m_parser.DefineFun("trunc", truncate);
        m_parser.DefineFun("int", truncate);
        m_parser.DefineFun("frac", frac);
        m_parser.DefineFun("round", roundEven);
        // The cast picks the double overload out of std::asin's overloads, so DefineFun receives a
        // single function pointer type.
        m_parser.DefineFun("arcsin", static_cast<double (*)(double)>(std::asin));
        m_parser.DefineFun("arccos", static_cast<double (*)(double)>(std::acos));
    }
    double evaluate(const std::string &expression)
    {
        m_parser.SetExpr(expression);
        return m_parser.Eval();
    }
    // Used only by corpus() to choose the shared formulas; any muparser exception from SetExpr or
    // Eval counts as rejection.
    bool accepts(const std::string &expression)
    {
        try {
            evaluate(expression);
            return true;
        } catch (const mu::Parser::exception_type &) {
            return false;
        }
    }

private:
    mu::Parser m_parser;
    std::vector<double> m_values;
};

const Corpus &corpus()
{
    // Built on the first call. main calls it before any benchmark runs, so this pass through all
    // three parsers is never inside a timed loop.
    static const Corpus c = [] {
        Corpus c;
        c.typed = bench::FormulaCorpus();
        TMathParser ours;
        attachVariables(ours);
        MuParser mu;
        bench::DescentEvaluator descent;
        for (const QString &t : c.typed) {
            const QString n = NormalizeFormula(t);
            c.normal.append(n);
            ours.ParseString = n;
            ours.Parse();
            const std::string s = n.toStdString();
            // The muparser group needs ErrorCode() to be NoError, while the descent group below
            // needs !ParseFailed(). A formula can land in both groups, in one, or in neither.
            if (ours.ErrorCode() == TMathParser::NoError && mu.accepts(s)) {
                c.sharedTyped.append(t);
                c.sharedMu.push_back(s);
            }
            const std::optional<long double> peer = descent.evaluate(s);
            if (!ours.ParseFailed() && peer) {
                c.descentTyped.append(t);
                c.descentNormal.append(n);
                c.descentText.push_back(s);
                // The peer reads numbers as double, we read them in long double: the values agree to
                // a double's precision, not to the last bit.
                const long double both = ours.ParseResult();
                // The tolerance is relative to our value. For both = 100 the values may differ by
                // up to 1e-11; for both = 0 only an exact 0 from the peer counts.
                c.descentAgreeing += std::fabs(*peer - both) <= 1e-13L * std::fabs(both) ? 1 : 0;
            }
        }
        return c;
    }();
    return c;
}

// As the calculation evaluates an item's formula: normalised straight into the parser's text,
// whose storage is reused from one formula to the next, then parsed.
void evaluateTyped(TMathParser &parser, const QString &typed)
{
    // The three-argument form writes into parser.ParseString, unlike the one-argument form timed
    // by BM_NormalizeTypicalLine, which returns a new QString.
    NormalizeFormula(typed, {}, parser.ParseString);
    parser.Parse();
}

void runOurs(benchmark::State &state, const QStringList &typed)
{
    // One parser serves every iteration, and ParseResult is read each time so the parse cannot be
    // optimised away.
    TMathParser parser;
    attachVariables(parser);
    for (auto _ : state) {
        for (const QString &t : typed) {
            evaluateTyped(parser, t);
            benchmark::DoNotOptimize(parser.ParseResult());
        }
    }
    // Items are formulas: 1,000 iterations over 50 formulas report 50,000 items, so the rate shown
    // is formulas per second.
    state.SetItemsProcessed(state.iterations() * typed.size());
}

void BM_OursWholeCorpus(benchmark::State &state)
{
    runOurs(state, corpus().typed);
}

void BM_OursShared(benchmark::State &state)
{
    runOurs(state, corpus().sharedTyped);
}

void BM_MuParserShared(benchmark::State &state)
{
    MuParser mu;
    const auto &forms = corpus().sharedMu;
    for (auto _ : state) {
        for (const std::string &s : forms)
            benchmark::DoNotOptimize(mu.evaluate(s));
    }
    state.SetItemsProcessed(state.iterations() * qint64(forms.size()));
}

void BM_NormalizeOnly(benchmark::State &state)
{
    const QStringList &typed = corpus().typed;
    // Declared outside the loop, so its storage is reused from one formula to the next.
    QString normal;
    for (auto _ : state) {
        for (const QString &t : typed) {
            NormalizeFormula(t, {}, normal);
            benchmark::DoNotOptimize(normal.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * typed.size());
}

void BM_ParseOnly(benchmark::State &state)
{
    // The text was normalised once in corpus(), so only Parse is timed here.
    const QStringList &normal = corpus().normal;
    TMathParser parser;
    attachVariables(parser);
    for (auto _ : state) {
        for (const QString &n : normal) {
            parser.ParseString = n;
            parser.Parse();
            benchmark::DoNotOptimize(parser.ParseResult());
        }
    }
    state.SetItemsProcessed(state.iterations() * normal.size());
}

void BM_OursTypicalLine(benchmark::State &state)
{
    runOurs(state, { bench::TypicalFormula() });
}

void BM_MuParserTypicalLine(benchmark::State &state)
{
    MuParser mu;
    // Normalised once outside the loop, so this side times only muparser's SetExpr and Eval.
    const std::string s = NormalizeFormula(bench::TypicalFormula()).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(mu.evaluate(s));
    state.SetItemsProcessed(state.iterations());
}

void BM_NormalizeTypicalLine(benchmark::State &state)
{
    const QString typed = bench::TypicalFormula();
    for (auto _ : state)
        benchmark::DoNotOptimize(NormalizeFormula(typed));
}

void BM_ParseTypicalLine(benchmark::State &state)
{
    TMathParser parser;
    attachVariables(parser);
    // ParseString is set once, and every iteration parses the same text again.
    parser.ParseString = NormalizeFormula(bench::TypicalFormula());
    for (auto _ : state) {
        parser.Parse();
        benchmark::DoNotOptimize(parser.ParseResult());
    }
}

BENCHMARK(BM_OursWholeCorpus);
BENCHMARK(BM_OursShared);
BENCHMARK(BM_MuParserShared);
BENCHMARK(BM_NormalizeOnly);
BENCHMARK(BM_ParseOnly);
BENCHMARK(BM_OursTypicalLine);
BENCHMARK(BM_MuParserTypicalLine);
BENCHMARK(BM_NormalizeTypicalLine);
BENCHMARK(BM_ParseTypicalLine);

// Keeps each benchmark's real time per iteration (ns) so main can print the summary last.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Only RT_Iteration runs are kept, not aggregates. A later run of the same name overwrites an
    // earlier one, and the base class still prints the console output.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Iteration)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by benchmark_name(), which must match the literal names main reads; a name that never
    // ran reads as 0 through operator[].
    std::map<std::string, double> ns;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const Corpus &c = corpus();

    // The goal: the shared formulas through ours (normalised and parsed) and through muparser,
    // timed in alternating rounds; the figure is ours' time over muparser's.
    TMathParser oursParser;
    attachVariables(oursParser);
    MuParser muParser;
    // Every sample of each side covers its list 40 times, so the two sides do equal numbers of
    // passes per sample.
    constexpr int passes = 40;
    std::vector<bench::Comparison> comparisons {
        { "formula/muparser", 0.1,
            [&] {
                return bench::SecondsOf([&] {
                    for (int p = 0; p < passes; ++p)
                        for (const QString &t : c.sharedTyped) {
                            evaluateTyped(oursParser, t);
                            benchmark::DoNotOptimize(oursParser.ParseResult());
                        }
                });
            },
            [&] {
                return bench::SecondsOf([&] {
                    for (int p = 0; p < passes; ++p)
                        for (const std::string &s : c.sharedMu)
                            benchmark::DoNotOptimize(muParser.evaluate(s));
                });
            },
            {}, {} },
    };
    // Against a plain recursive-descent evaluator on the same normalised text: our parse
    // alone, and the normalisation with it (the peer is given text already normalised).
    bench::DescentEvaluator descent;
    // Shared by both descent comparisons, so our parse alone and our normalise-and-parse are each
    // held against the same peer work.
    const auto runDescent = [&] {
        return bench::SecondsOf([&] {
            for (int p = 0; p < passes; ++p)
                for (const std::string &s : c.descentText)
                    benchmark::DoNotOptimize(descent.evaluate(s));
        });
    };
    comparisons.push_back({ "formula_parse/descent", 1.0,
        [&] {
            return bench::SecondsOf([&] {
                for (int p = 0; p < passes; ++p)
                    for (const QString &n : c.descentNormal) {
                        // descentNormal is already normalised, so this side times Parse alone.
                        oursParser.ParseString = n;
                        oursParser.Parse();
                        benchmark::DoNotOptimize(oursParser.ParseResult());
                    }
            });
        },
        runDescent, {}, {} });
    comparisons.push_back({ "formula_normalise_parse/descent", 1.5,
        [&] {
            return bench::SecondsOf([&] {
                for (int p = 0; p < passes; ++p)
                    for (const QString &t : c.descentTyped) {
                        evaluateTyped(oursParser, t);
                        benchmark::DoNotOptimize(oursParser.ParseResult());
                    }
            });
        },
        runDescent, {}, {} });
    bench::RegisterAlternating(comparisons, 15);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Formulas per second from ns per iteration: 200 formulas at 100,000 ns give 200 × 1e9 /
    // 100,000 = 2,000,000. A benchmark left out by --benchmark_filter reads 0 and yields 0 rather
    // than being divided by.
    const auto perSecond = [&](const char *name, qsizetype count) {
        const double ns = reporter.ns[name];
        return ns > 0 ? double(count) * 1e9 / ns : 0.0;
    };
    const double oursAll = perSecond("BM_OursWholeCorpus", c.typed.size());
    const double ours = perSecond("BM_OursShared", c.sharedTyped.size());
    const double mu = perSecond("BM_MuParserShared", qsizetype(c.sharedMu.size()));
    std::printf("corpus: %lld formulas, %lld accepted by both grammars\n", (long long)c.typed.size(),
        (long long)c.sharedMu.size());
    std::printf("ours (NormalizeFormula + Parse), whole corpus: %.0f formulas/s, %.3f us per formula\n",
        oursAll, oursAll > 0 ? 1e6 / oursAll : 0.0);
    std::printf("ours, shared formulas:     %.0f formulas/s\n", ours);
    std::printf("muparser (SetExpr + Eval): %.0f formulas/s\n", mu);
    // The ns per iteration over the whole corpus, divided by 1e3 and by the formula count, gives
    // microseconds per formula.
    std::printf("of which NormalizeFormula: %.3f us, Parse: %.3f us per formula\n",
        reporter.ns["BM_NormalizeOnly"] / 1e3 / double(c.typed.size()),
        reporter.ns["BM_ParseOnly"] / 1e3 / double(c.typed.size()));
    std::printf("typical line: ours %.3f us (NormalizeFormula %.3f, Parse %.3f), muparser %.3f us\n",
        reporter.ns["BM_OursTypicalLine"] / 1e3, reporter.ns["BM_NormalizeTypicalLine"] / 1e3,
        reporter.ns["BM_ParseTypicalLine"] / 1e3, reporter.ns["BM_MuParserTypicalLine"] / 1e3);
    // A value above 1 means ours evaluates more formulas per second than muparser.
    std::printf("ratio ours/muparser (formulas per second): %.2f\n", mu > 0 ? ours / mu : 0.0);
    std::printf("recursive-descent peer: %lld formulas accepted by both, %d of them with the same value to "
                "13 digits\n",
        (long long)c.descentText.size(), c.descentAgreeing);
    bench::PrintSummary(comparisons);
    bench::PrintGoals(comparisons);
    benchmark::Shutdown();
    // The exit code comes from the goals, so a run can fail on them.
    return jss::bench::GoalsExitCode();
}
