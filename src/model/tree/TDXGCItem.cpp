#include "model/tree/TDXGCItem.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/QDNumbering.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TreeNames.h"
#include "model/tree/VariableIndex.h"

#include <cmath>
#include <limits>

namespace jss {

TDXGCItem::TDXGCItem(xml::XmlDocument *document)
    : TQNXmlNode(names::dxgc, document)
    , m_parser(std::make_unique<TMathParser>())
{
    m_parser->OnGetVar = [this](TMathParser *, const QString &name, long double &value, bool &found) {
        double v = 0;
        if (FindVariable(name, v)) {
            value = v;
            found = true;
        }
    };
}

TDXGCItem::~TDXGCItem()
{
    m_parser.reset();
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
    CalculationSession session(this);
    if (m_indexState == IndexState::None) {
        m_index.clear();
        m_indexState = IndexState::Growing;
    }
    runPasses(this, [this] {
        TDWGCList *list = DWGCList();
        for (int i = 0, n = list ? list->Count() : 0; i < n; ++i)
            if (TDWGCItem *dw = list->GetItem(i))
                dw->CalculateAll();
        if (m_indexState == IndexState::Growing)
            m_indexState = IndexState::Complete; // every item has been met
    });
}

bool TDXGCItem::FindVariable(const QString &name, double &value)
{
    if (m_sessionDepth > 0) {
        if (m_indexState == IndexState::None) {
            m_index.build(this);
            m_indexState = IndexState::Complete;
        }
        const xml::XmlNode *item = m_index.find(name);
        if (!item && m_indexState == IndexState::Growing) {
            m_index.build(this);
            m_indexState = IndexState::Complete;
            item = m_index.find(name);
        }
        if (!item)
            return false;
        value = prop::quantity(item, attr::sl);
        if (m_recordReads)
            m_reads.emplace_back(item, value);
        return true;
    }
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i)
        if (TDWGCItem *dw = list->GetItem(i); dw && dw->FindVariable(name, value))
            return true;
    return false;
}

void TDXGCItem::MergeSameDE()
{
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i)
        if (TDWGCItem *dw = list->GetItem(i))
            dw->MergeSameDE();
}

QString TDXGCItem::NextQDBH(const QString &code)
{
    QString result;
    QString running;
    TDWGCList *list = DWGCList();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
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

EvalOutcome TDXGCItem::EvaluateFormula(QStringView formula)
{
    return EvaluateNormalized(NormalizeFormula(formula, g_brackets));
}

EvalOutcome TDXGCItem::EvaluateNormalized(QString formula)
{
    CalculationSession session(this);
    m_parser->ParseString.swap(formula);
    m_parser->Parse();
    if (m_parser->ParseFailed())
        return { 0.0, true };
    // The evaluator works in long double; a result past the range of a stored quantity is
    // a failed evaluation, not an infinite quantity.
    const long double result = m_parser->ParseResult();
    if (!(std::fabs(result) <= static_cast<long double>(std::numeric_limits<double>::max())))
        return { 0.0, true };
    return { static_cast<double>(result), false };
}

} // namespace jss
