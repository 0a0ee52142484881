#pragma once

#include "model/formula/NormalizeFormula.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TQNXmlNode.h"
#include "model/tree/VariableIndex.h"

#include <memory>
#include <utility>
#include <vector>

namespace jss {

class TMathParser;
class TDWGCList;
class TGCGKList;

// `dxgc`, the project item: owns the unit projects, the overview and the one evaluator
// that every item of the project uses.
class TDXGCItem final : public TQNXmlNode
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

    // Calculation and note brackets every normalisation uses: the defaults until the
    // settings are read, then the settings' (set on the GUI thread, like the decimals).
    static void SetFormulaBrackets(const FormulaBrackets &brackets);
    static const FormulaBrackets &CurrentFormulaBrackets();

    // The evaluation step shared by every item: normalise, then parse.
    EvalOutcome EvaluateFormula(QStringView formula);
    // Takes the text: the evaluator keeps it until the next evaluation.
    EvalOutcome EvaluateNormalized(QString formula);

    // Told by a calculation walk whenever it changed a stored quantity.
    void NoteQuantityChanged() { m_quantityChanged = true; }
    // Told by a whole-project walk about every item with a position text it reaches, in
    // document order, before the item's own formula is evaluated.
    void NotePosition(const xml::XmlNode *item, const QString &bw)
    {
        if (m_indexState == IndexState::Growing)
            m_index.add(item, bw);
    }

private:
    friend class CalculationSession;
    friend void runPasses(TDXGCItem *, const std::function<void()> &);

    std::unique_ptr<TMathParser> m_parser;
    // The index is valid only inside a calculation session; its storage is kept between
    // sessions. During the first pass over the whole project it grows with the walk, so
    // names that refer back cost no walk of their own; a name not met yet completes it.
    enum class IndexState : unsigned char { None, Growing, Complete };
    int m_sessionDepth = 0;
    IndexState m_indexState = IndexState::None;
    VariableIndex m_index;
    // Inside repeated passes: every item read by name with the value read.
    bool m_recordReads = false;
    bool m_quantityChanged = false;
    std::vector<std::pair<const xml::XmlNode *, double>> m_reads;
};

} // namespace jss
