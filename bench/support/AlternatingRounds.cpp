/*
 * Times each comparison as a series of single Google Benchmark runs, one per side per round. Each
 * run calls its side's function, which measures its own seconds through SecondsOf, and appends the
 * figure to oursSeconds or bareSeconds. The calls must come in this order: RegisterAlternating,
 * then RunSpecifiedBenchmarks to fill those vectors, then PrintSummary and PrintGoals to read
 * them. Ratios pair round i of one side with round i of the other.
 */
#include "AlternatingRounds.h"

#include "Goals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace jss::bench {

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Sorted {3,1,2} gives v[1] = 2; sorted {1,2,3,4} gives (2 + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

double Median(std::vector<double> values)
{
    return median(std::move(values));
}

std::vector<double> Comparison::ratios() const
{
    std::vector<double> r;
    // Pairs stop at the shorter list, and rounds whose bare time is 0 are dropped: ours 0.030 s
    // over bare 0.015 s gives 2.
    for (size_t i = 0; i < oursSeconds.size() && i < bareSeconds.size(); ++i)
        if (bareSeconds[i] > 0)
            r.push_back(oursSeconds[i] / bareSeconds[i]);
    return r;
}

double Comparison::medianRatio() const
{
    return median(ratios());
}

double SecondsOf(const std::function<void()> &work)
{
    const auto now = [] {
        timespec t {};
        // Counts only the calling thread's processor time, so work done on other threads that
        // `work` starts is not included.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

void RegisterAlternating(std::vector<Comparison> &comparisons, int rounds)
{
    // More rounds on request, for a closer look on a busy machine.
    if (const char *more = std::getenv("JSS_BENCH_ROUNDS"))
        rounds = std::max(rounds, std::atoi(more));
    // Which side goes first changes from round to round, so that neither always finds the
    // caches and the heap as the other left them.
    for (Comparison &c : comparisons)
        for (int r = 0; r < rounds; ++r)
            for (bool ours : { r % 2 == 0, r % 2 != 0 }) {
                // For example "sheet_rebuild/treeview_reset/ours/0".
                const std::string name = c.goal + (ours ? "/ours/" : "/bare/") + std::to_string(r);
                // The lambda holds a reference to the comparison, so the vector must not grow or
                // be destroyed until the runs are over.
                benchmark::RegisterBenchmark(name.c_str(),
                    [&c, ours](benchmark::State &state) {
                        // Iterations(1) makes this body run once, and UseManualTime reports the
                        // seconds the side measured.
                        for (auto _ : state) {
                            const double s = ours ? c.ours() : c.bare();
                            state.SetIterationTime(s);
                            (ours ? c.oursSeconds : c.bareSeconds).push_back(s);
                        }
                    })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
}

void PrintSummary(const std::vector<Comparison> &comparisons)
{
    for (const Comparison &c : comparisons) {
        const std::vector<double> r = c.ratios();
        if (r.empty())
            continue;
        const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
        // Both lists are non-empty here, because a non-empty r needs a pair from each.
        const double bestOurs = *std::min_element(c.oursSeconds.begin(), c.oursSeconds.end());
        const double bestBare = *std::min_element(c.bareSeconds.begin(), c.bareSeconds.end());
        std::printf("%s: %zu rounds; ratio median %.2f (range %.2f-%.2f); ours median %.1f ms, bare median "
                    "%.1f ms; best ours / best bare %.2f\n",
            c.goal.c_str(), r.size(), median(r), *lo, *hi, median(c.oursSeconds) * 1e3,
            median(c.bareSeconds) * 1e3, bestOurs / bestBare);
    }
}

void PrintGoals(const std::vector<Comparison> &comparisons)
{
    // Comparisons with target 0 are summarised but give no goal line.
    for (const Comparison &c : comparisons)
        if (c.target > 0)
            Goal(c.goal.c_str(), c.medianRatio(), c.target);
}

} // namespace jss::bench
