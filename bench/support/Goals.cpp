#include "Goals.h"

#include <cmath>
#include <cstdio>

namespace jss::bench {

namespace {

int g_missed = 0;

} // namespace

void Goal(const char *name, double value, double target, int decimals)
{
    // A value that is not a number (a side that never ran) holds no goal.
    const bool held = !std::isnan(value) && value <= target;
    if (!held)
        ++g_missed;
    std::printf("goal %s: %.*f (<= %g)%s\n", name, decimals, value, target, held ? "" : " missed");
    std::fflush(stdout);
}

int GoalsExitCode()
{
    return g_missed > 0 ? 1 : 0;
}

} // namespace jss::bench
