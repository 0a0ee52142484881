/*
 * Implements the project item. It owns a lazily made CalculationState, which holds the evaluator,
 * the name index, the division plans and the recorded name reads, and it keeps the project's
 * observers. prepareFormula normalises a formula into the parser's text, then evaluateParsed
 * parses it and checks the result's range. evaluateFor adds charging of name reads to an item and
 * a cycle check. CalculateAll runs the whole-project walk, growing the name index as items are
 * met. Inside a session, name lookups go through that index instead of walking the tree.
 */
#include "model/tree/TDXGCItem.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/DivisionCalculation.h"
#include "model/tree/NameCycles.h"
#include "model/tree/QDNumbering.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TreeNames.h"

#include <cmath>
#include <limits>

namespace jss {

TDXGCItem::TDXGCItem(xml::XmlDocument *document)
    : TQNXmlNode(names::dxgc, document)
{
}

TDXGCItem::~TDXGCItem()
{
    // Whoever points into the project lets go; the evaluator goes before the tree it reads.
    try {
        m_observers.itemAboutToBeRemoved(this);
    } catch (...) {
        // No exception leaves a destructor; the project goes all the same.
    }
    m_calculation.reset();
}

// The parser's OnGetVar calls back into FindVariable. The const_cast is needed because the state
// is made from the const calculation(). When nothing is found, value and found are left as the
// parser set them.
CalculationState &TDXGCItem::makeCalculation() const
{
    m_calculation = std::make_unique<CalculationState>();
    auto *self = const_cast<TDXGCItem *>(this);
    m_calculation->parser.OnGetVar
        = [self](TMathParser *, const QString &name, long double &value, bool &found) {
              double v = 0;
              if (self->FindVariable(name, v)) {
                  value = v;
                  found = true;
              }
          };
    return *m_calculation;
}

// The loop climbs to the root, so top ends as the outermost ancestor when no project item lies on
// the path.
TDXGCItem *TDXGCItem::projectOf(const xml::XmlNode *node)
{
    const xml::XmlNode *top = nullptr;
    for (const xml::XmlNode *n = node; n; n = n->parent()) {
        if (auto *dx = nodeCast<TDXGCItem>(n))
            return const_cast<TDXGCItem *>(dx);
        top = n;
    }
    // The project header is the root above its project item.
    return top ? nodeCast<TDXGCItem>(top->childAt(0)) : nullptr;
}

TDWGCList *TDXGCItem::DWGCList()
{
    return childList<TDWGCList>(names::dwgclist);
}

TGCGKList *TDXGCItem::GCGKList()
{
    return childList<TGCGKList>(names::gcgklist);
}

void TDXGCItem::CalculateAll()
{
    ChangeBatch batch(this);
    CalculationSession session(this);
    CalculationState &state = calculation();
    // A walk that makes its plans again has them made ahead of it on another thread.
    const std::unique_ptr<PlansAhead> ahead
        = keptCalculationStands(state) ? nullptr : PlansAhead::start(this);
    struct AheadInUse
    {
        CalculationState &s;
        ~AheadInUse() { s.plansAhead = nullptr; }
    } aheadInUse { state };
    state.plansAhead = ahead.get();
    // A missing index is cleared and set to Growing so that NotePosition fills it during this
    // walk; an index that is already Complete is kept.
    if (state.indexState == CalculationState::IndexState::None) {
        state.index.clear();
        state.indexState = CalculationState::IndexState::Growing;
    }
    // The walk counter stamps each plan the walk meets, and the erase_if below removes any plan
    // whose stamp differs.
    ++state.walk;
    runPasses(
        this,
        [this, &state] {
            TDWGCList *list = DWGCList();
            for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
                if (TDWGCItem *dw = list->GetItem(i))
                    dw->CalculateAll();
            if (state.indexState == CalculationState::IndexState::Growing)
                state.indexState = CalculationState::IndexState::Complete; // every item has been met
        },
        true);
    // Plans of divisions the walk did not meet (deleted or moved to another project) go.
    std::erase_if(state.plans, [&state](const auto &entry) { return entry.second.walk != state.walk; });
}

// A miss while the index is Growing may name an item the walk has not reached yet. The index is
// then built in full and marked Complete, and the name is looked up again. A miss in a Complete
// index returns null.
const xml::XmlNode *TDXGCItem::itemNamed(const QString &name)
{
    CalculationState &state = calculation();
    if (state.indexState == CalculationState::IndexState::None) {
        state.index.build(this);
        state.indexState = CalculationState::IndexState::Complete;
    }
    const xml::XmlNode *item = state.index.find(name);
    if (!item && state.indexState == CalculationState::IndexState::Growing) {
        state.index.build(this);
        state.indexState = CalculationState::IndexState::Complete;
        item = state.index.find(name);
    }
    return item;
}

bool TDXGCItem::FindVariable(const QString &name, double &value)
{
    // Inside a session, the lookup reads the stored sl through the index. A read is recorded when
    // passes record reads or a reader is set, and it is flagged when either the item read or the
    // reader is a quota. Outside a session, the unit projects are walked in order.
    if (m_calculation && m_calculation->sessionDepth > 0) {
        CalculationState &state = *m_calculation;
        const xml::XmlNode *item = itemNamed(name);
        if (!item)
            return false;
        value = prop::quantity(item, attr::sl);
        if (state.recordReads || state.reader)
            state.reads.push_back({ state.reader, item, value,
                nodeCast<TDEItem>(item) != nullptr
                    || (state.reader && nodeCast<TDEItem>(state.reader) != nullptr) });
        return true;
    }
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TDWGCItem *dw = list->GetItem(i); dw && dw->FindVariable(name, value))
            return true;
    return false;
}

void TDXGCItem::MergeSameDE()
{
    ChangeBatch batch(this);
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i)
        if (TDWGCItem *dw = list->GetItem(i))
            dw->MergeSameDE();
}

QString TDXGCItem::NextQDBH(const QString &code)
{
    QString result;
    // running carries over from one unit project to the next, because each unit project's NextQDBH
    // merges into it, and result keeps the greatest value it held.
    QString running;
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->childCount() : 0; i < n; ++i) {
        TDWGCItem *dw = list->GetItem(i);
        if (!dw)
            continue;
        dw->NextQDBH(code, running);
        if (result.isEmpty() || compareCodes(result, running) < 0)
            result = running;
    }
    if (result.isEmpty())
        result = code + QStringLiteral("001");
    return result;
}

namespace {
// A single bracket setting is shared by every project item in the process, not kept per project.
FormulaBrackets g_brackets;
}

void TDXGCItem::SetFormulaBrackets(const FormulaBrackets &brackets)
{
    g_brackets = brackets;
}

const FormulaBrackets &TDXGCItem::CurrentFormulaBrackets()
{
    return g_brackets;
}

// The normalised text replaces the parser's ParseString, which is what the next evaluation parses.
// The call makes the calculation state if none exists.
bool TDXGCItem::prepareFormula(QStringView formula)
{
    QString &text = calculation().parser.ParseString;
    NormalizeFormula(formula, g_brackets, text);
    return !text.isEmpty();
}

namespace {

const QString &failedText()
{
    static const QString text = QStringLiteral("计算式无法计算。");
    return text;
}

} // namespace

Expected<double> TDXGCItem::evaluateFor(const xml::XmlNode *item)
{
    CalculationState &state = calculation();
    CalculationSession session(state);
    // Reads from index first onward belong to this evaluation alone. The reader field set around
    // the evaluation makes FindVariable charge those reads to the item.
    const size_t first = state.reads.size();
    state.reader = item;
    const Expected<double> result = evaluateParsed();
    state.reader = nullptr;
    bool cycle = !state.cyclic.empty() && state.cyclic.contains(item);
    // Outside repeated passes the item is checked on its own, through the formulas it reaches.
    if (!state.recordReads && state.reads.size() > first) {
        std::vector<const xml::XmlNode *> read;
        for (size_t i = first; i < state.reads.size(); ++i)
            read.push_back(state.reads[i].item);
        // The reads are taken back out of the shared list, and formulaReachesItself is only asked
        // after a successful evaluation.
        state.reads.resize(first);
        cycle = cycle || (result.ok() && formulaReachesItself(*this, item, read));
    }
    // A cycle turns even a successful value into the same failure text as a parse error.
    if (cycle)
        return fail(ErrorKind::Invalid, failedText());
    return result;
}

Expected<double> TDXGCItem::evaluatePrepared()
{
    CalculationSession session(this);
    return evaluateParsed();
}

Expected<double> TDXGCItem::evaluateParsed()
{
    const QString &failed = failedText();
    // m_calculation is dereferenced without a check, so the state must already exist when this
    // runs.
    TMathParser &parser = m_calculation->parser;
    parser.Parse();
    if (parser.ParseFailed())
        return fail(ErrorKind::Invalid, failed);
    // The evaluator works in long double; a result past the range of a stored quantity is
    // a failed evaluation, not an infinite quantity.
    const long double result = parser.ParseResult();
    // The negated comparison also rejects NaN, since any comparison with NaN is false.
    if (!(std::fabs(result) <= static_cast<long double>(std::numeric_limits<double>::max())))
        return fail(ErrorKind::Invalid, failed);
    return static_cast<double>(result);
}

} // namespace jss
