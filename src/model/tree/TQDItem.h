#pragma once

#include "model/tree/QuantityItem.h"
#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TFBItem;
class TQDItem;
class TDEList;

// `qdlist`, the bill items of a division.
class TQDList final : public TQNList<TQDItem>
{
public:
    static constexpr int Level = 5;
    explicit TQDList(xml::XmlDocument *document = nullptr);
    TFBItem *GetFBItem() const;
};

// `qd`, a bill item (清单). GS is its own formula.
class TQDItem final : public QuantityItem
{
public:
    static constexpr int Level = 6;
    explicit TQDItem(xml::XmlDocument *document = nullptr);

    // BH split at its first digit: prefix and number part.
    QString PreQD_NO() const;
    void SetPreQD_NO(const QString &value);
    QString MainQD_NO() const;
    void SetMainQD_NO(const QString &value);

    double RealSL() const;
    QString MCBZ() const { return QString(); }
    void SetMCBZ(const QString &) { }
    bool IsUserCopy() const { return prop::boolean(this, attr::copy); }
    void SetIsUserCopy(bool value) { prop::setBoolean(this, attr::copy, value); }
    bool IsExpanded() const { return prop::boolean(this, attr::isexpd); }
    void SetIsExpanded(bool value) { prop::setBoolean(this, attr::isexpd, value); }

    TDEList *GetDEList();
    TQDList *GetParentList() const;
    TFBItem *GetFBItem() const;
    TDXGCItem *GetDXGCItem() const override;

    // The bill's own formula; with children also every quota item with its lines.
    void Calculate(bool withChildren);
    // The same inside a calculation walk that already knows the project item (nil: none).
    void CalculateIn(TDXGCItem *project, bool withChildren);
    bool FindVariable(const QString &name, double &value);

    // A quantity the estimator typed (a formula of numbers and names, in real units). It is
    // kept as the bill's formula text, written as the number it gave, so every later
    // recalculation gives it back. A text that does not evaluate becomes the formula as
    // typed: the bill shows as failed. Returns whether the text evaluated.
    [[nodiscard]] bool SetTypedQuantity(const QString &text);
    // Fixes the bill's quantity (in units of its DW) the same way, for "存为清单工程量".
    void FixQuantity(double sl);
};

} // namespace jss
