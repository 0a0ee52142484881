#pragma once

#include "model/formula/TMathParser.h"
#include "model/tree/VariableIndex.h"

#include <functional>
#include <utility>
#include <vector>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;
class TQDItem;
class TDEItem;
class TGSItem;

// What a project item needs to evaluate: the evaluator and the state of the calculation
// running on it. Made when first needed, so the many project items a file may hold cost
// nothing until one of them evaluates.
struct CalculationState
{
    TMathParser parser;
    // The index is valid only inside a calculation session; its storage is kept between
    // sessions. During the first pass over the whole project it grows with the walk, so
    // names that refer back cost no walk of their own; a name not met yet completes it.
    enum class IndexState : unsigned char { None, Growing, Complete };
    int sessionDepth = 0;
    IndexState indexState = IndexState::None;
    VariableIndex index;
    // Inside repeated passes: every item read by name with the value read.
    bool recordReads = false;
    bool quantityChanged = false;
    std::vector<std::pair<const xml::XmlNode *, double>> reads;
    // The items of the division being calculated, in the order of calculation.
    struct Step
    {
        xml::XmlNode *item;
        enum Kind : unsigned char { Bill, QuotaBegin, Line, QuotaEnd } kind;
    };
    std::vector<Step> steps;
    // The same read level by level: bills, quota items and lines, and where each bill's
    // quota items and each quota item's lines end.
    struct DivisionItems
    {
        std::vector<TQDItem *> bills;
        std::vector<TDEItem *> quotas;
        std::vector<TGSItem *> lines;
        std::vector<size_t> quotaEnds;
        std::vector<size_t> lineEnds;
    } divisionItems;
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
    CalculationState *m_state;
};

// A whole-scope recalculation runs its pass again while some name was read before the item
// it names got its new quantity, so names that refer further on resolve to their new
// values. The passes stop as soon as every value read equals the final one: a project
// whose names only refer back gets the single pass. At most this many passes run.
inline constexpr int MaxCalculationPasses = 10;
void runPasses(TDXGCItem *project, const std::function<void()> &pass);

} // namespace jss
