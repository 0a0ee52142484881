#include "model/tree/DivisionCalculation.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TreeNames.h"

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

// The child list of each item, as `listOf` gives it.
template<class Item, class List, class ListOf>
void listsOf(const std::vector<Item *> &items, ListOf &&listOf, std::vector<List *> &out)
{
    out.clear();
    for (size_t k = 0; k < items.size(); ++k) {
        if (k + 4 < items.size())
            prefetchElement(items[k + 4]);
        out.push_back(listOf(items[k]));
    }
}

// The child lists as the calculation finds them: a missing one is made (empty).
struct MakeLists
{
    TQDList *operator()(TFBItem *division) const { return division->GetQDList(); }
    TDEList *operator()(TQDItem *bill) const { return bill->GetDEList(); }
    TGSList *operator()(TDEItem *quota) const { return quota->GetGSList(); }
};

// The child lists as they are, for a plan made beside the calculation: a missing one is
// noted, for the calculation to make when it takes the plan.
struct FindLists
{
    PlansAhead::MissingLists &missing;

    TQDList *operator()(TFBItem *division) const
    {
        TQDList *list = findList<TQDList>(division, names::qdlist);
        missing.bills = missing.bills || !list;
        return list;
    }
    TDEList *operator()(TQDItem *bill) const
    {
        TDEList *list = findList<TDEList>(bill, names::delist);
        if (!list)
            missing.quotas.push_back(bill);
        return list;
    }
    TGSList *operator()(TDEItem *quota) const
    {
        TGSList *list = findList<TGSList>(quota, names::gslist);
        if (!list)
            missing.lines.push_back(quota);
        return list;
    }
};

// The division's items in the order of calculation. The tree is read level by level: the
// elements of one level are independent of each other, so the processor fetches many of
// them at once instead of one element after the other down each bill.
template<class Lists>
void makePlan(TFBItem *division, DivisionPlan &plan, CalculationState::PlanScratch &scratch, Lists &&lists)
{
    plan.bills.clear();
    plan.quotas.clear();
    plan.quotaEnds.clear();
    plan.lineEnds.clear();
    plan.lines.clear();
    std::vector<std::uint32_t> billEnds;
    scratch.bills.clear();
    listChildren<TQDItem>(std::vector<TQDList *> { lists(division) }, scratch.nodes, scratch.bills, billEnds);

    listsOf(scratch.bills, lists, scratch.quotaLists);
    scratch.quotas.clear();
    listChildren<TDEItem>(scratch.quotaLists, scratch.nodes, scratch.quotas, plan.quotaEnds);

    listsOf(scratch.quotas, lists, scratch.lineLists);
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

// What reading line `g` of a plan needs, fetched ahead of it: the element of the line 12
// lines on, the attributes of the one 8 on, and the texts of the one 4 on.
void fetchAheadOfReading(const std::vector<LineCalculation> &lines, size_t g)
{
    const size_t nl = lines.size();
    if (g + 12 < nl)
        prefetchElement(lines[g + 12].item);
    if (g + 8 < nl)
        prefetchAttributes(lines[g + 8].item);
    if (g + 4 < nl)
        prefetchTexts(lines[g + 4].item);
}

// Reads every item of a plan just made, fetching ahead as the first walk does.
void readPlan(DivisionPlan &plan)
{
    for (size_t b = 0, nb = plan.bills.size(); b < nb; ++b) {
        if (b + 1 < nb)
            prefetchAttributes(plan.bills[b + 1].item);
        readBill(plan.bills[b].item, plan.bills[b]);
    }
    for (size_t d = 0, nd = plan.quotas.size(); d < nd; ++d) {
        if (d + 1 < nd)
            prefetchAttributes(plan.quotas[d + 1].item);
        readQuota(plan.quotas[d].item, plan.quotas[d]);
    }
    std::vector<LineCalculation> &lines = plan.lines;
    for (size_t g = 0; g < lines.size(); ++g) {
        fetchAheadOfReading(lines, g);
        readLine(lines[g].item, lines[g]);
    }
}

// Calculates the division from its plan. The first walk reads each item as it comes to it,
// lines a little ahead of calculating them, with the attributes and texts of the lines after
// them fetched further ahead; a line read while the walk notes positions has the index's slot
// for its name fetched too. Later walks, and a first walk whose plan was made ahead, find all
// they need in the plan, and fetch the texts of the formulas and the index's slots of the
// position names some lines ahead.
template<bool firstWalk> void calculateFromPlan(TDXGCItem *dx, DivisionPlan &plan)
{
    std::vector<LineCalculation> &lines = plan.lines;
    const size_t nl = lines.size();
    // The first walk reads each line 2 lines ahead of calculating it; later walks fetch the
    // formula's text 4 lines ahead.
    constexpr size_t ahead = firstWalk ? 2 : 4;
    const bool noting = dx->notingPositions();
    auto fetch = [&lines, nl, dx, noting](size_t g) {
        if (g >= nl)
            return;
        LineCalculation &line = lines[g];
        if constexpr (firstWalk) {
            fetchAheadOfReading(lines, g);
            readLine(line.item, line);
        } else {
            __builtin_prefetch(line.formulaText);
        }
        if (line.bw.text && noting)
            dx->prefetchPosition(line.bw);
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
    if (plan.made) {
        plan.walk = state.walk;
        calculateFromPlan<false>(dx, plan);
    } else if (state.plansAhead && state.plansAhead->take(division, plan)) {
        plan.walk = state.walk;
        calculateFromPlan<false>(dx, plan);
        plan.made = true;
    } else {
        plan.walk = state.walk;
        // The first walk reads each item into the plan as it comes to it; a walk cut short
        // leaves the plan to be made again.
        makePlan(division, plan, state.planScratch, MakeLists {});
        calculateFromPlan<true>(dx, plan);
        plan.made = true;
    }
    // Every change made above went into the plan.
    keepCalculation(state);
}

std::unique_ptr<PlansAhead> PlansAhead::start(TDXGCItem *project)
{
    // A second thread pays off only over a few hundred bills, and needs more than one division
    // to work ahead on.
    constexpr size_t fewestBills = 512;
    std::vector<TFBItem *> divisions;
    size_t bills = 0;
    const auto *units = findList<TDWGCList>(project, names::dwgclist);
    for (int u = 0, nu = units ? units->childCount() : 0; u < nu; ++u) {
        const auto *list = findList<TFBList>(units->GetItem(u), names::fblist);
        for (int f = 0, nf = list ? list->childCount() : 0; f < nf; ++f)
            if (TFBItem *division = list->GetItem(f)) {
                divisions.push_back(division);
                if (const auto *qd = findList<TQDList>(division, names::qdlist))
                    bills += static_cast<size_t>(qd->childCount());
            }
    }
    if (divisions.size() < 2 || bills < fewestBills)
        return nullptr;
    return std::unique_ptr<PlansAhead>(new PlansAhead(std::move(divisions)));
}

PlansAhead::PlansAhead(std::vector<TFBItem *> divisions)
{
    m_prepared.reserve(divisions.size());
    for (TFBItem *division : divisions)
        m_prepared.push_back(Prepared { division, {}, {} });
    m_thread = std::thread([this] { run(); });
}

PlansAhead::~PlansAhead()
{
    stop();
}

void PlansAhead::stop()
{
    m_stopping.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

void PlansAhead::run() noexcept
{
    CalculationState::PlanScratch scratch;
    for (size_t i = 0; i < m_prepared.size() && !m_stopping.load(std::memory_order_relaxed); ++i) {
        Prepared &p = m_prepared[i];
        try {
            makePlan(p.division, p.plan, scratch, FindLists { p.missing });
            readPlan(p.plan);
        } catch (...) {
            // Out of memory: the calculation makes the rest of the plans itself.
            break;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_made = i + 1;
        }
        m_changed.notify_one();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_one();
}

bool PlansAhead::take(TFBItem *division, DivisionPlan &into)
{
    // The walk meets the divisions in the order they were listed; any other division could be
    // one the thread is reading, which it must not change.
    if (m_next >= m_prepared.size() || m_prepared[m_next].division != division) {
        stop();
        m_next = m_prepared.size();
        return false;
    }
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_made > m_next || m_finished; });
        if (m_made <= m_next) {
            lock.unlock();
            stop();
            m_next = m_prepared.size();
            return false;
        }
    }
    Prepared &p = m_prepared[m_next++];
    // The lists a plan made in the calculation would have made; empty, so the plan stands.
    if (p.missing.bills)
        division->GetQDList();
    for (TQDItem *bill : p.missing.quotas)
        bill->GetDEList();
    for (TDEItem *quota : p.missing.lines)
        quota->GetGSList();
    // The plan is copied into storage of this thread's heap, and the thread's own freed at
    // once: what the thread allocated then leaves nothing behind in its part of the heap,
    // which later threads (a background save) would otherwise find broken up by it. A plan
    // made again reuses its storage.
    const auto copy = [](auto &to, auto &from) {
        to.assign(from.begin(), from.end());
        std::remove_reference_t<decltype(from)>().swap(from);
    };
    copy(into.bills, p.plan.bills);
    copy(into.quotas, p.plan.quotas);
    copy(into.quotaEnds, p.plan.quotaEnds);
    copy(into.lineEnds, p.plan.lineEnds);
    copy(into.lines, p.plan.lines);
    return true;
}

} // namespace jss
