#include "model/tree/DivisionCalculation.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

namespace jss {

namespace {

using DivisionPlan = CalculationState::DivisionPlan;

// The attribute array of an element: it spans several cache lines, and each is read.
void prefetchAttributes(const xml::XmlNode *item)
{
    const auto &attributes = item->attributes();
    const char *begin = reinterpret_cast<const char *>(attributes.data());
    const char *end = reinterpret_cast<const char *>(attributes.data() + attributes.size());
    for (const char *p = begin; p < end; p += 64)
        __builtin_prefetch(p);
}

void prefetchTexts(const xml::XmlNode *item)
{
    for (const xml::XmlAttribute &a : item->attributes())
        __builtin_prefetch(a.value.constData());
}

// The division's items in the order of calculation. The tree is read level by level: the
// elements of one level are independent of each other, so the processor fetches many of
// them at once instead of one element after the other down each bill.
void makePlan(TFBItem *division, DivisionPlan &plan, std::vector<TGSList *> &scratch)
{
    plan.bills.clear();
    plan.quotas.clear();
    plan.quotaEnds.clear();
    plan.lineEnds.clear();
    plan.lines.clear();
    TQDList *bills = division->GetQDList();
    plan.bills.reserve(bills ? static_cast<size_t>(bills->childCount()) : 0);
    plan.quotaEnds.reserve(plan.bills.capacity());
    for (int b = 0, nb = bills ? bills->childCount() : 0; b < nb; ++b)
        if (TQDItem *qd = bills->GetItem(b))
            plan.bills.push_back(qd);
    for (TQDItem *qd : plan.bills) {
        TDEList *quotas = qd->GetDEList();
        for (int d = 0, nd = quotas ? quotas->childCount() : 0; d < nd; ++d)
            if (TDEItem *de = quotas->GetItem(d))
                plan.quotas.push_back(de);
        plan.quotaEnds.push_back(static_cast<std::uint32_t>(plan.quotas.size()));
    }
    // The plan is made once per change of the project: its storage is taken at its size.
    std::vector<TGSList *> &lists = scratch;
    lists.clear();
    size_t lineCount = 0;
    for (TDEItem *de : plan.quotas) {
        TGSList *lines = de->GetGSList();
        lists.push_back(lines);
        lineCount += lines ? static_cast<size_t>(lines->childCount()) : 0;
    }
    plan.lines.reserve(lineCount);
    plan.lineEnds.reserve(lists.size());
    for (TGSList *lines : lists) {
        for (int g = 0, ng = lines ? lines->childCount() : 0; g < ng; ++g)
            if (TGSItem *gs = lines->GetItem(g))
                plan.lines.push_back(LineCalculation { .item = gs });
        plan.lineEnds.push_back(static_cast<std::uint32_t>(plan.lines.size()));
    }
}

// Calculates the division's lines from its plan. The first walk reads each line as it comes
// to it, with the attributes and texts of the next lines fetched ahead; later walks find
// all they need in the plan, and fetch the texts of the formulas some lines ahead.
template<bool firstWalk> void calculateFromPlan(TDXGCItem *dx, DivisionPlan &plan)
{
    constexpr size_t ahead = firstWalk ? 2 : 4;
    std::vector<LineCalculation> &lines = plan.lines;
    const size_t nl = lines.size();
    auto fetch = [&lines](size_t g) {
        if constexpr (firstWalk) {
            prefetchAttributes(lines[g].item);
        } else {
            __builtin_prefetch(lines[g].formulaText);
        }
    };
    for (size_t g = 0; g < nl && g < ahead; ++g)
        fetch(g);
    size_t d = 0, g = 0;
    for (size_t b = 0, nb = plan.bills.size(); b < nb; ++b) {
        if (b + 1 < nb)
            prefetchAttributes(plan.bills[b + 1]);
        plan.bills[b]->CalculateIn(dx, false);
        for (; d < plan.quotaEnds[b]; ++d) {
            TDEItem *de = plan.quotas[d];
            de->beginCalculation(dx);
            double sum = 0;
            for (; g < plan.lineEnds[d]; ++g) {
                if (g + ahead < nl)
                    fetch(g + ahead);
                if constexpr (firstWalk) {
                    if (g + 1 < nl)
                        prefetchTexts(lines[g + 1].item);
                    readLine(lines[g].item, lines[g]);
                }
                sum += calculateLine(dx, lines[g]);
            }
            if (d + 1 < plan.quotas.size())
                prefetchAttributes(plan.quotas[d + 1]);
            de->finishCalculation(dx, sum);
        }
    }
}

} // namespace

void calculateDivision(TFBItem *division, TDXGCItem *dx)
{
    CalculationState &state = dx->calculation();
    // Anything changed since the plans were last brought up to date makes them all unsure.
    if (!keptCalculationStands(state))
        forgetPlans(state);
    DivisionPlan &plan = state.plans[division];
    plan.walk = state.walk;
    if (!plan.made) {
        makePlan(division, plan, state.listsScratch);
        plan.made = true;
        plan.linesRead = false;
    }
    if (plan.linesRead) {
        calculateFromPlan<false>(dx, plan);
    } else {
        calculateFromPlan<true>(dx, plan);
        plan.linesRead = true;
    }
    // Every change made above went into the plan.
    keepCalculation(state);
}

} // namespace jss
