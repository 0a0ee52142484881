#include "model/tree/CalculationSession.h"

#include "model/tree/TDXGCItem.h"
#include "model/tree/TreeNames.h"
#include "model/tree/VariableIndex.h"

namespace jss {

CalculationSession::CalculationSession(TDXGCItem *project)
    : m_project(project)
{
    if (m_project)
        ++m_project->m_sessionDepth;
}

CalculationSession::~CalculationSession()
{
    if (m_project && --m_project->m_sessionDepth == 0)
        m_project->m_indexState = TDXGCItem::IndexState::None;
}

void runPasses(TDXGCItem *project, const std::function<void()> &pass)
{
    if (!project || project->m_recordReads) {
        pass();
        return;
    }
    CalculationSession session(project);
    struct Recording
    {
        TDXGCItem *p;
        ~Recording()
        {
            p->m_recordReads = false;
            p->m_reads.clear();
        }
    } recording { project };
    project->m_recordReads = true;
    for (int i = 0; i < MaxCalculationPasses; ++i) {
        project->m_reads.clear();
        project->m_quantityChanged = false;
        pass();
        // A pass that changed no quantity read every value as it now stands.
        if (!project->m_quantityChanged)
            break;
        bool stable = true;
        for (const auto &[item, value] : project->m_reads)
            if (prop::quantity(item, attr::sl) != value) {
                stable = false;
                break;
            }
        if (stable)
            break;
    }
}

} // namespace jss
