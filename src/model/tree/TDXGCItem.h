#pragma once

#include "model/tree/CalculationSession.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TQNXmlNode.h"

#include <memory>
#include <utility>
#include <vector>

namespace jss {

class TMathParser;
class TDWGCList;
class TGCGKList;
class VariableIndex;

// `dxgc`, the project item: owns the unit projects, the overview and the one evaluator
// that every item of the project uses.
class TDXGCItem : public TQNXmlNode
{
public:
    explicit TDXGCItem(xml::XmlDocument *document = nullptr);
    ~TDXGCItem() override;

    // The parent element viewed as the project header; a null view without a parent.
    TGCInfoView GCInfo() const { return TGCInfoView(parent()); }
    TDWGCList *DWGCList();
    TGCGKList *GCGKList();
    TMathParser *Parser() const { return m_parser.get(); }

    void CalculateAll();
    // The evaluator's name lookup: the quantity of the first item in document order whose
    // BW equals the name ignoring case.
    bool FindVariable(const QString &name, double &value);
    void MergeSameDE();
    // The next free bill code for a library code, over the whole project.
    QString NextQDBH(const QString &code);

    // The evaluation step shared by every item: normalise, then parse.
    EvalOutcome EvaluateFormula(const QString &formula);
    EvalOutcome EvaluateNormalized(const QString &formula);

private:
    friend class CalculationSession;
    friend void runPasses(TDXGCItem *, const std::function<void()> &);

    std::unique_ptr<TMathParser> m_parser;
    // Alive only inside a calculation session.
    int m_sessionDepth = 0;
    std::unique_ptr<VariableIndex> m_index;
    // Inside repeated passes: every item read by name with the value read.
    bool m_recordReads = false;
    std::vector<std::pair<const xml::XmlNode *, double>> m_reads;
};

} // namespace jss
