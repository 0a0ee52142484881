#pragma once

#include <functional>
#include <string>
#include <vector>

// Two sides of a comparison timed in alternation, round by round (ours then bare, bare then
// ours, ...), so that a busy machine disturbs both alike; the figure is the median of the rounds'
// ratios. Each round is one Google Benchmark run with manual time.
namespace jss::bench {

struct Comparison
{
    std::string goal; // the goal's name, as "calculate_all/bare"
    double target; // the ratio ours / bare must not exceed; 0 for a figure shown without a goal
    // Each runs its side once and gives the seconds to count; set-up stays outside.
    std::function<double()> ours;
    std::function<double()> bare;
    std::vector<double> oursSeconds;
    std::vector<double> bareSeconds;

    std::vector<double> ratios() const;
    double medianRatio() const;
};

// Registers `rounds` alternating runs of each comparison; the comparisons must outlive
// RunSpecifiedBenchmarks.
void RegisterAlternating(std::vector<Comparison> &comparisons, int rounds);

// One line per comparison with the median and range of its ratios and of each side's times.
void PrintSummary(const std::vector<Comparison> &comparisons);
// The goal lines (see Goals.h), which a benchmark program prints last.
void PrintGoals(const std::vector<Comparison> &comparisons);

// The median of some figures; 0 for none.
double Median(std::vector<double> values);

// Seconds of this thread's processor time that `work` takes: on a machine shared with other
// work, time spent waiting for the processor is not counted against either side.
double SecondsOf(const std::function<void()> &work);

} // namespace jss::bench
