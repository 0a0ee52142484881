#include "model/tree/DivisionCalculation.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

namespace jss {

namespace {

using Step = CalculationState::Step;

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
// elements of one level are independent of each other, so the processor fetches many of them
// at once instead of one element after the other down each bill.
void listSteps(TFBItem *division, CalculationState::DivisionItems &at, std::vector<Step> &steps)
{
    at.bills.clear();
    at.quotas.clear();
    at.lines.clear();
    at.quotaEnds.clear();
    at.lineEnds.clear();
    TQDList *bills = division->GetQDList();
    for (int b = 0, nb = bills ? bills->childCount() : 0; b < nb; ++b)
        if (TQDItem *qd = bills->GetItem(b))
            at.bills.push_back(qd);
    for (TQDItem *qd : at.bills) {
        TDEList *quotas = qd->GetDEList();
        for (int d = 0, nd = quotas ? quotas->childCount() : 0; d < nd; ++d)
            if (TDEItem *de = quotas->GetItem(d))
                at.quotas.push_back(de);
        at.quotaEnds.push_back(at.quotas.size());
    }
    for (TDEItem *de : at.quotas) {
        TGSList *lines = de->GetGSList();
        for (int g = 0, ng = lines ? lines->childCount() : 0; g < ng; ++g)
            if (TGSItem *gs = lines->GetItem(g))
                at.lines.push_back(gs);
        at.lineEnds.push_back(at.lines.size());
    }

    steps.clear();
    size_t d = 0, g = 0;
    for (size_t b = 0; b < at.bills.size(); ++b) {
        steps.push_back({ at.bills[b], Step::Bill });
        for (; d < at.quotaEnds[b]; ++d) {
            steps.push_back({ at.quotas[d], Step::QuotaBegin });
            for (; g < at.lineEnds[d]; ++g)
                steps.push_back({ at.lines[g], Step::Line });
            steps.push_back({ at.quotas[d], Step::QuotaEnd });
        }
    }
}

} // namespace

void calculateDivision(TFBItem *division, TDXGCItem *dx)
{
    CalculationState &state = dx->calculation();
    std::vector<Step> &steps = state.steps;
    listSteps(division, state.divisionItems, steps);
    const size_t n = steps.size();
    for (size_t i = 0; i < n && i < 2; ++i)
        prefetchAttributes(steps[i].item);
    if (n > 0)
        prefetchTexts(steps[0].item);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 < n)
            prefetchAttributes(steps[i + 2].item);
        if (i + 1 < n)
            prefetchTexts(steps[i + 1].item);
        const Step &s = steps[i];
        switch (s.kind) {
        case Step::Bill:
            static_cast<TQDItem *>(s.item)->CalculateIn(dx, false);
            break;
        case Step::QuotaBegin:
            static_cast<TDEItem *>(s.item)->beginCalculation(dx);
            sum = 0;
            break;
        case Step::Line:
            sum += static_cast<TGSItem *>(s.item)->CalculateIn(dx);
            break;
        case Step::QuotaEnd:
            static_cast<TDEItem *>(s.item)->finishCalculation(dx, sum);
            break;
        }
    }
}

} // namespace jss
