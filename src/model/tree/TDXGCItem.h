#pragma once

#include "model/formula/NormalizeFormula.h"
#include "model/tree/CalculationSession.h"
#include "model/tree/DocumentObserver.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TQNXmlNode.h"
#include "platform/base/Expected.h"

#include <memory>

namespace jss {

class TMathParser;
class TDWGCList;
class TGCGKList;

// `dxgc`, the project item: owns the unit projects, the overview and the one evaluator
// that every item of the project uses, and tells the project's observers of its changes.
class TDXGCItem final : public TQNXmlNode
{
public:
    static constexpr int Level = 0;

    explicit TDXGCItem(xml::XmlDocument *document = nullptr);
    ~TDXGCItem() override;

    // The parent element viewed as the project header; a null view without a parent.
    TGCInfoView GCInfo() const { return TGCInfoView(parent()); }
    TDWGCList *DWGCList();
    TGCGKList *GCGKList();
    // Made on first use: a file may hold any number of project items, and only the one the
    // program opens ever evaluates.
    TMathParser *Parser() const { return &calculation().parser; }
    bool hasEvaluator() const { return m_calculation != nullptr; }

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

    // The evaluation step shared by every item: normalise, then parse. Fails for a syntax
    // or arithmetic error, an unknown name, and a result past the range of a quantity.
    Expected<double> EvaluateFormula(QStringView formula)
    {
        prepareFormula(formula);
        return evaluatePrepared();
    }
    // The two halves of the step, for a line, which is not evaluated when nothing is left
    // of its formula: the formula normalised into the evaluator's text (false when that is
    // empty), then that text evaluated.
    bool prepareFormula(QStringView formula);
    Expected<double> evaluatePrepared();
    // The prepared text evaluated as the formula of `item` (a bill or a line), whose name reads
    // are charged to it: fails also when the formula reaches the item itself through names.
    Expected<double> evaluateFor(const xml::XmlNode *item);
    // Inside a calculation session: the first item in document order whose BW is the name.
    const xml::XmlNode *itemNamed(const QString &name);

    // Told by a calculation walk whenever it changed a stored quantity.
    void NoteQuantityChanged() { m_calculation->quantityChanged = true; }
    // Told by a whole-project walk about every item with a position text it reaches, in
    // document order, before the item's own formula is evaluated.
    void NotePosition(const xml::XmlNode *item, const QString &bw)
    {
        if (notingPositions())
            m_calculation->index.add(item, bw);
    }
    void NotePosition(const xml::XmlNode *item, const PositionText &bw)
    {
        if (notingPositions())
            m_calculation->index.add(item, bw.view(), bw.hash);
    }
    // Fetches what NotePosition will look at for the text, for a walk that knows it ahead.
    void prefetchPosition(const PositionText &bw) const { m_calculation->index.prefetch(bw.hash); }
    // Whether NotePosition is heard: a walk need not look for position texts otherwise.
    bool notingPositions() const
    {
        return m_calculation && m_calculation->indexState == CalculationState::IndexState::Growing;
    }

    // Observers of the project (see DocumentObserver). An observer unregisters itself
    // before it goes; the project item tells them when it is destroyed.
    void addObserver(DocumentObserver *observer) { m_observers.add(observer); }
    void removeObserver(DocumentObserver *observer) { m_observers.remove(observer); }
    DocumentObservers &observers() { return m_observers; }

    // The project item an element belongs to: the element itself or the nearest project
    // item above it, or the project item that is the first child of the element's root (the
    // project header); nil for an element outside any project.
    static TDXGCItem *projectOf(const xml::XmlNode *node);

    CalculationState &calculation() const { return m_calculation ? *m_calculation : makeCalculation(); }

private:
    CalculationState &makeCalculation() const;
    // The prepared text evaluated inside a session already open.
    Expected<double> evaluateParsed();

    mutable std::unique_ptr<CalculationState> m_calculation;
    DocumentObservers m_observers;
};

} // namespace jss
