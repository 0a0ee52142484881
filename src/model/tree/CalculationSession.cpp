#include "model/tree/CalculationSession.h"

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

void keepCalculation(CalculationState &state)
{
    state.keptAt = xml::changeCount();
    state.keptDecimals = QuantityDecimal();
}

CalculationSession::CalculationSession(TDXGCItem *project)
    : m_state(project ? &project->calculation() : nullptr)
{
    if (m_state && m_state->sessionDepth++ == 0 && !keptCalculationStands(*m_state)) {
        forgetPlans(*m_state);
        m_state->indexState = CalculationState::IndexState::None;
    }
}

CalculationSession::~CalculationSession()
{
    // A complete index outlives the session while nothing changes.
    if (m_state && --m_state->sessionDepth == 0
        && !(
            m_state->indexState == CalculationState::IndexState::Complete && keptCalculationStands(*m_state)))
        m_state->indexState = CalculationState::IndexState::None;
}

void runPasses(TDXGCItem *project, const std::function<void()> &pass)
{
    if (!project || project->calculation().recordReads) {
        pass();
        return;
    }
    CalculationSession session(project);
    CalculationState &state = project->calculation();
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
    for (int i = 0; i < MaxCalculationPasses; ++i) {
        state.reads.clear();
        state.quantityChanged = false;
        pass();
        // A pass that changed no quantity read every value as it now stands.
        if (!state.quantityChanged)
            break;
        bool stable = true;
        for (const auto &[item, value] : state.reads)
            if (prop::quantity(item, attr::sl) != value) {
                stable = false;
                break;
            }
        if (stable)
            break;
    }
}

} // namespace jss
