/*
 * Keeps a project's calculation state in step with its changes and runs repeated recalculation
 * passes. Sessions nest through a depth count. The outermost one drops the plans and name findings
 * when the change count or quantity decimals differ from those stored by keepCalculation. On
 * closing it keeps only a complete index that still stands. runPasses opens a session, records
 * every name read, and repeats the pass until the reads settle or MaxCalculationPasses is reached.
 */
#include "model/tree/CalculationSession.h"

#include "model/tree/NameCycles.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TreeNames.h"
#include "model/tree/TypedAttributes.h"
#include "platform/xml/XmlNode.h"

namespace jss {

bool keptCalculationStands(const CalculationState &state)
{
    return state.keptAt == xml::changeCount() && state.keptDecimals == QuantityDecimal();
}

void forgetPlans(CalculationState &state)
{
    for (auto &[division, plan] : state.plans)
        plan.made = false;
}

void forgetCalculation(CalculationState &state)
{
    forgetPlans(state);
    state.cyclic.clear();
    state.cyclesKnown = false;
}

void keepCalculation(CalculationState &state)
{
    state.keptAt = xml::changeCount();
    state.keptDecimals = QuantityDecimal();
}

CalculationSession::CalculationSession(TDXGCItem *project)
    : m_state(project ? &project->calculation() : nullptr)
{
    // Only the outermost session opens; a nested one only raises the count.
    if (m_state && m_state->sessionDepth++ == 0)
        open();
}

void CalculationSession::open()
{
    if (!keptCalculationStands(*m_state)) {
        forgetCalculation(*m_state);
        m_state->indexState = CalculationState::IndexState::None;
    }
}

void CalculationSession::close()
{
    // A complete index outlives the session while nothing changes.
    if (!(m_state->indexState == CalculationState::IndexState::Complete && keptCalculationStands(*m_state)))
        m_state->indexState = CalculationState::IndexState::None;
}

void runPasses(TDXGCItem *project, const std::function<void()> &pass, bool wholeProject)
{
    // Already inside runPasses (recordReads set) or with no project: the pass runs once, and any
    // outer loop does the repeating.
    if (!project || project->calculation().recordReads) {
        pass();
        return;
    }
    CalculationSession session(project);
    CalculationState &state = project->calculation();
    // Clears the flag and the reads on every way out, exceptions included.
    struct Recording
    {
        CalculationState &s;
        ~Recording()
        {
            s.recordReads = false;
            s.reads.clear();
        }
    } recording { state };
    state.recordReads = true;
    // Names only change with the project: once the whole project was searched, an unchanged
    // project holds no formula reaching its own item that is not known.
    const bool searchCycles = !state.cyclesKnown;
    bool foundCycles = false;
    for (int i = 0; i < MaxCalculationPasses; ++i) {
        state.reads.clear();
        state.quantityChanged = false;
        pass();
        foundCycles = searchCycles && findNameCycles(*project, state, wholeProject);
        // Found cycles force another pass, which calculates those formulas as errors.
        if (foundCycles)
            continue;
        // A pass that changed no quantity read every value as it now stands.
        if (!state.quantityChanged)
            break;
        bool stable = true;
        // A recorded value unlike the item's present quantity means a name was read before its
        // item was recalculated.
        for (const CalculationState::NameRead &read : state.reads)
            if (prop::quantity(read.item, attr::sl) != read.value) {
                stable = false;
                break;
            }
        if (stable)
            break;
    }
    // Only a whole-project search ending with no new cycles marks them known.
    if (wholeProject && searchCycles && !foundCycles)
        state.cyclesKnown = true;
}

} // namespace jss
