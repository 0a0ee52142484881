#pragma once

#include "model/formula/TMathParser.h"
#include "model/tree/ItemCalculation.h"
#include "model/tree/VariableIndex.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;
class TFBItem;
class TQDItem;
class TDEItem;
class TGSItem;
class TGSList;
class TDEList;
class PlansAhead;

// What a project item needs to evaluate: the evaluator and the state of the calculation
// running on it. Made when first needed, so the many project items a file may hold cost
// nothing until one of them evaluates.
struct CalculationState
{
    TMathParser parser;
    // The index is made inside a calculation session. During the first pass over the whole
    // project it grows with the walk, so names that refer back cost no walk of their own; a
    // name not met yet completes it. A complete index outlives its session while the project
    // stays unchanged (see keptAt); its storage is kept in any case.
    enum class IndexState : unsigned char { None, Growing, Complete };
    int sessionDepth = 0;
    IndexState indexState = IndexState::None;
    VariableIndex index;
    // Inside repeated passes: every item read by name, with the item whose formula read it
    // (nil for a text evaluated for no item) and the value read. Outside them, the reads of the
    // item being calculated.
    struct NameRead
    {
        const xml::XmlNode *reader;
        const xml::XmlNode *item;
        double value;
        bool quota; // the reader or the item read is a quota item; told while both are at hand
    };
    bool recordReads = false;
    bool quantityChanged = false;
    std::vector<NameRead> reads;
    const xml::XmlNode *reader = nullptr; // the item whose formula is being evaluated
    // Items whose formula reaches their own item through names: calculated as errors. Found by
    // the recalculations since the project last changed; `cyclesKnown` once a recalculation of
    // the whole project has found every one.
    std::unordered_set<const xml::XmlNode *> cyclic;
    bool cyclesKnown = false;
    // A division's items in the order of calculation: its bills, their quota items and
    // theirs lines, with where each bill's quota items and each quota item's lines end, and
    // what the calculation needs of each line. Kept from one recalculation to the next
    // while the project is unchanged.
    struct DivisionPlan
    {
        std::vector<BillCalculation> bills;
        std::vector<QuotaCalculation> quotas;
        std::vector<std::uint32_t> quotaEnds;
        std::vector<std::uint32_t> lineEnds;
        std::vector<LineCalculation> lines;
        // Made and read by a whole first walk; false: to be made again, in the storage it has.
        bool made = false;
        unsigned walk = 0; // the last whole-project walk that calculated the division
    };
    std::unordered_map<const TFBItem *, DivisionPlan> plans;
    // Plans being made ahead of a whole-project walk; nil when the walk makes them itself.
    PlansAhead *plansAhead = nullptr;
    unsigned walk = 0; // whole-project walks so far
    // The plans and a complete index stand while the elements' change count and the
    // decimals of quantities are what they were when they were last brought up to date.
    std::uint64_t keptAt = 0;
    int keptDecimals = -1;
    // What making a plan reads on the way.
    struct PlanScratch
    {
        std::vector<xml::XmlNode *> nodes;
        std::vector<TDEList *> quotaLists;
        std::vector<TGSList *> lineLists;
        std::vector<TQDItem *> bills;
        std::vector<TDEItem *> quotas;
        std::vector<TGSItem *> lines;
    } planScratch;
};

// Whether the state's plans and kept index still describe the project.
bool keptCalculationStands(const CalculationState &state);
// Every plan to be made again. A recalculation after a change then reuses their storage.
void forgetPlans(CalculationState &state);
// The plans and every finding about the project's names, at the start of a calculation on a
// project that has changed.
void forgetCalculation(CalculationState &state);
// Told by a walk that has just brought the plans up to date with every change it made.
void keepCalculation(CalculationState &state);

// Evaluations inside one session share an index of the project's position names, built
// on the first name looked up and dropped when the outermost session ends. Nothing may
// add, remove or rename items while a session is open; calculations never do.
class CalculationSession
{
public:
    explicit CalculationSession(TDXGCItem *project);
    // A session on a project whose evaluator is made already: nested sessions cost a count.
    explicit CalculationSession(CalculationState &state)
        : m_state(&state)
    {
        if (m_state->sessionDepth++ == 0)
            open();
    }
    ~CalculationSession()
    {
        if (m_state && --m_state->sessionDepth == 0)
            close();
    }
    CalculationSession(const CalculationSession &) = delete;
    CalculationSession &operator=(const CalculationSession &) = delete;

private:
    void open();
    void close();

    CalculationState *m_state;
};

// A whole-scope recalculation runs its pass again while some name was read before the item
// it names got its new quantity, so names that refer further on resolve to their new
// values. The passes stop as soon as every value read equals the final one: a project
// whose names only refer back gets the single pass. At most this many passes run.
// A pass that finds formulas reaching their own item is followed by one that calculates them
// as errors; `wholeProject`: the pass covers the project, so it finds every such formula.
inline constexpr int MaxCalculationPasses = 10;
void runPasses(TDXGCItem *project, const std::function<void()> &pass, bool wholeProject = false);

} // namespace jss
