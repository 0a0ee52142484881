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

// An element about to be read: its class, attributes and children lie in its first two
// cache lines.
void prefetchElement(const xml::XmlNode *item)
{
    __builtin_prefetch(item);
    __builtin_prefetch(reinterpret_cast<const char *>(item) + 64);
}

// The children of each list in turn, as elements of class T, with where each list's end;
// lists may be nil. The elements are fetched some way ahead of the one typed.
template<class T, class List>
void listChildren(const std::vector<List *> &lists, std::vector<xml::XmlNode *> &scratch,
    std::vector<T *> &out, std::vector<std::uint32_t> &ends)
{
    constexpr size_t ahead = 24;
    scratch.clear();
    for (size_t k = 0; k < lists.size(); ++k) {
        // Each list's element, then its array of children.
        if (k + 16 < lists.size() && lists[k + 16])
            prefetchElement(lists[k + 16]);
        if (k + 8 < lists.size() && lists[k + 8])
            __builtin_prefetch(lists[k + 8]->children().data());
        if (const List *list = lists[k])
            for (const auto &child : list->children())
                scratch.push_back(child.get());
    }
    out.reserve(out.size() + scratch.size());
    ends.reserve(ends.size() + lists.size());
    size_t i = 0;
    for (const List *list : lists) {
        for (size_t end = i + (list ? list->children().size() : 0); i < end; ++i) {
            if (i + ahead < scratch.size())
                prefetchElement(scratch[i + ahead]);
            if (T *item = nodeCast<T>(scratch[i]))
                out.push_back(item);
        }
        ends.push_back(static_cast<std::uint32_t>(out.size()));
    }
}

// The child list of each item.
template<class Item, class List>
void listsOf(const std::vector<Item *> &items, List *(Item::*list)(), std::vector<List *> &out)
{
    out.clear();
    for (size_t k = 0; k < items.size(); ++k) {
        if (k + 4 < items.size())
            prefetchElement(items[k + 4]);
        out.push_back((items[k]->*list)());
    }
}

// The division's items in the order of calculation. The tree is read level by level: the
// elements of one level are independent of each other, so the processor fetches many of
// them at once instead of one element after the other down each bill.
void makePlan(TFBItem *division, DivisionPlan &plan, CalculationState::PlanScratch &scratch)
{
    plan.bills.clear();
    plan.quotas.clear();
    plan.quotaEnds.clear();
    plan.lineEnds.clear();
    plan.lines.clear();
    std::vector<std::uint32_t> billEnds;
    scratch.bills.clear();
    listChildren<TQDItem>(
        std::vector<TQDList *> { division->GetQDList() }, scratch.nodes, scratch.bills, billEnds);

    listsOf(scratch.bills, &TQDItem::GetDEList, scratch.quotaLists);
    scratch.quotas.clear();
    listChildren<TDEItem>(scratch.quotaLists, scratch.nodes, scratch.quotas, plan.quotaEnds);

    listsOf(scratch.quotas, &TDEItem::GetGSList, scratch.lineLists);
    scratch.lines.clear();
    listChildren<TGSItem>(scratch.lineLists, scratch.nodes, scratch.lines, plan.lineEnds);

    // The plan is made once per change of the project: its storage is taken at its size.
    // The first walk reads the items into it.
    plan.bills.reserve(scratch.bills.size());
    for (TQDItem *qd : scratch.bills)
        plan.bills.emplace_back().item = qd;
    plan.quotas.reserve(scratch.quotas.size());
    for (TDEItem *de : scratch.quotas)
        plan.quotas.emplace_back().item = de;
    plan.lines.reserve(scratch.lines.size());
    for (TGSItem *gs : scratch.lines)
        plan.lines.emplace_back().item = gs;
}

// Calculates the division from its plan. The first walk reads each item as it comes to it,
// lines a little ahead of calculating them, with the attributes and texts of the lines after
// them fetched further ahead; a line read while the walk notes positions has the index's slot
// for its name fetched too. Later walks find all they need in the plan, and fetch the texts
// of the formulas some lines ahead.
template<bool firstWalk> void calculateFromPlan(TDXGCItem *dx, DivisionPlan &plan)
{
    std::vector<LineCalculation> &lines = plan.lines;
    const size_t nl = lines.size();
    // First walk: attributes fetched at +4, texts at +3, the line read at +2.
    constexpr size_t ahead = 4;
    auto read = [dx, &lines](size_t g) {
        LineCalculation &line = lines[g];
        readLine(line.item, line);
        if (line.bw >= 0 && dx->notingPositions())
            dx->prefetchPosition(line.item->attributeAt(line.bw).value);
    };
    auto fetch = [&lines, nl, &read](size_t g) {
        if constexpr (firstWalk) {
            if (g < nl)
                prefetchAttributes(lines[g].item);
            if (g >= 1 && g - 1 < nl)
                prefetchTexts(lines[g - 1].item);
            if (g >= 2 && g - 2 < nl)
                read(g - 2);
        } else {
            if (g < nl)
                __builtin_prefetch(lines[g].formulaText);
        }
    };
    for (size_t g = 0; g < ahead; ++g)
        fetch(g);
    std::vector<BillCalculation> &bills = plan.bills;
    std::vector<QuotaCalculation> &quotas = plan.quotas;
    size_t d = 0, g = 0;
    for (size_t b = 0, nb = bills.size(); b < nb; ++b) {
        if constexpr (firstWalk) {
            if (b + 1 < nb)
                prefetchAttributes(bills[b + 1].item);
            readBill(bills[b].item, bills[b]);
        } else if (b + 1 < nb) {
            __builtin_prefetch(bills[b + 1].formulaText);
        }
        calculateBill(dx, bills[b]);
        for (; d < plan.quotaEnds[b]; ++d) {
            QuotaCalculation &quota = quotas[d];
            if constexpr (firstWalk) {
                if (d + 1 < quotas.size())
                    prefetchAttributes(quotas[d + 1].item);
                readQuota(quota.item, quota);
            }
            beginQuota(dx, quota);
            double sum = 0;
            for (; g < plan.lineEnds[d]; ++g) {
                fetch(g + ahead);
                sum += calculateLine(dx, lines[g]);
            }
            finishQuota(dx, quota, sum);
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
    if (plan.made) {
        calculateFromPlan<false>(dx, plan);
    } else {
        // The first walk reads each item into the plan as it comes to it; a walk cut short
        // leaves the plan to be made again.
        makePlan(division, plan, state.planScratch);
        calculateFromPlan<true>(dx, plan);
        plan.made = true;
    }
    // Every change made above went into the plan.
    keepCalculation(state);
}

} // namespace jss
