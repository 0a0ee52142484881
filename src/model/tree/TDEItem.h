#pragma once

#include "model/tree/QuantityItem.h"
#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TFBItem;
class TQDItem;
class TDEItem;
class TGSList;

// `delist`, the quota items of a bill item.
class TDEList final : public TQNList<TDEItem>
{
public:
    static constexpr int Level = 7;
    explicit TDEList(xml::XmlDocument *document = nullptr);
    TQDItem *GetQDItem() const;
    TFBItem *GetFBItem() const;
    TDWGCItem *GetDWGCItem() const;

    // Folds quota items with the same code, name and unit into the first of them.
    void MergeSameDE();
};

// `de`, a quota item (定额). Its SL is the sum of its lines.
class TDEItem final : public QuantityItem
{
public:
    static constexpr int Level = 8;
    explicit TDEItem(xml::XmlDocument *document = nullptr);

    double RealSL() const;
    TDEType DEType() const { return prop::deType(this, attr::lx); }
    void SetDEType(TDEType value) { prop::setDeType(this, attr::lx, value); }
    QString DEK() const { return prop::text(this, attr::dek); }
    void SetDEK(const QString &value) { prop::setText(this, attr::dek, value); }
    QString MCBZ() const { return prop::text(this, attr::demcbz); }
    void SetMCBZ(const QString &value) { prop::setText(this, attr::demcbz, value); }
    bool IsExpanded() const { return prop::boolean(this, attr::isexpd); }
    void SetIsExpanded(bool value) { prop::setBoolean(this, attr::isexpd, value); }

    // Bill items of the divisions before this one's division, plus this item's 1-based
    // position in its bill item's list; 0 for a detached item.
    int DEID() const;
    // The lines' non-empty formulas joined by CR LF "+".
    QString DEGS() const;

    TGSList *GetGSList();
    TDEList *GetParentList() const;
    TQDItem *GetQDItem() const;
    TFBItem *GetFBItem() const;
    TDWGCItem *GetDWGCItem() const;
    TDXGCItem *GetDXGCItem() const override;

    // SL from the sum of the lines (each recalculated first with `withLines`), or from the
    // typed quantity when one is kept.
    void Calculate(bool withLines);
    // The same inside a calculation walk that already knows the project item (nil: none).
    void CalculateIn(TDXGCItem *project, bool withLines);
    // The two ends of CalculateIn for a walk that calculates the lines itself: before the
    // first line, and after the last with the sum of the lines' quantities as they read.
    void beginCalculation(TDXGCItem *project);
    void finishCalculation(TDXGCItem *project, double sum);
    bool FindVariable(const QString &name, double &value);

    // Empty, or the quantity the estimator typed, in real units (see SetTypedQuantity).
    QString TypedSL() const { return prop::text(this, attr::srsl); }
    // A quantity the estimator typed, kept as the number it gave so that it survives
    // every recalculation from the lines; an empty text drops it. A text that does not
    // evaluate changes nothing and returns false.
    [[nodiscard]] bool SetTypedQuantity(const QString &text);
    // One of the item's lines was edited (its formula or unit, or lines added, moved or
    // removed): a typed quantity gives way to the sum of the lines from the next calculation on.
    void DropTypedQuantity();
    // "存为清单工程量": the bill item above takes this item's quantity as its typed quantity.
    void SaveAsQDSL();
};

} // namespace jss
