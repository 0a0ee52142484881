#pragma once

#include <functional>

namespace jss {

class TDXGCItem;

// What one evaluation gave: the value (0 after a failure) and whether it failed.
struct EvalOutcome
{
    double value = 0;
    bool failed = false;
};

// Evaluations inside one session share an index of the project's position names, built
// on the first name looked up and dropped when the outermost session ends. Nothing may
// add, remove or rename items while a session is open; calculations never do.
class CalculationSession
{
public:
    explicit CalculationSession(TDXGCItem *project);
    ~CalculationSession();
    CalculationSession(const CalculationSession &) = delete;
    CalculationSession &operator=(const CalculationSession &) = delete;

private:
    TDXGCItem *m_project;
};

// A whole-scope recalculation runs its pass again while some name was read before the item
// it names got its new quantity, so names that refer further on resolve to their new
// values. The passes stop as soon as every value read equals the final one: a project
// whose names only refer back gets the single pass. At most this many passes run.
inline constexpr int MaxCalculationPasses = 10;
void runPasses(TDXGCItem *project, const std::function<void()> &pass);

} // namespace jss
