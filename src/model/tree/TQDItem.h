#pragma once

#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TFBItem;
class TQDItem;
class TDEList;
class TMathParser;

// `qdlist`, the bill items of a division.
class TQDList final : public TQNList<TQDItem>
{
public:
    explicit TQDList(xml::XmlDocument *document = nullptr);
    TFBItem *GetFBItem() const;
};

// `qd`, a bill item (清单).
class TQDItem final : public TQNXmlNode
{
public:
    explicit TQDItem(xml::XmlDocument *document = nullptr);

    // BH split at its first digit: prefix and number part.
    QString PreQD_NO() const;
    void SetPreQD_NO(const QString &value);
    QString MainQD_NO() const;
    void SetMainQD_NO(const QString &value);

    QString BH() const { return prop::text(this, attr::bh); }
    void SetBH(const QString &value) { prop::setText(this, attr::bh, value); }
    QString MC() const { return prop::text(this, attr::mc); }
    void SetMC(const QString &value) { prop::setText(this, attr::mc, value); }
    QString DW() const { return prop::text(this, attr::dw); }
    void SetDW(const QString &value) { prop::setText(this, attr::dw, value); }
    double SL() const { return prop::quantity(this, attr::sl); }
    void SetSL(double value) { prop::setQuantity(this, attr::sl, value); }
    double RealSL() const;
    QString GS() const { return prop::text(this, attr::gs); }
    void SetGS(const QString &value) { prop::setText(this, attr::gs, value); }
    QString BZ() const { return prop::text(this, attr::bz); }
    void SetBZ(const QString &value) { prop::setText(this, attr::bz, value); }
    QString BW() const { return prop::text(this, attr::bw); }
    void SetBW(const QString &value) { prop::setText(this, attr::bw, value); }
    bool IsCalcError() const { return prop::boolean(this, attr::err); }
    void SetIsCalcError(bool value) { prop::setBoolean(this, attr::err, value); }
    QString MCBZ() const { return QString(); }
    void SetMCBZ(const QString &) { }
    bool IsUserCopy() const { return prop::boolean(this, attr::copy); }
    void SetIsUserCopy(bool value) { prop::setBoolean(this, attr::copy, value); }
    bool IsExpanded() const { return prop::boolean(this, attr::isexpd); }
    void SetIsExpanded(bool value) { prop::setBoolean(this, attr::isexpd, value); }

    TDEList *GetDEList();
    TQDList *GetParentList() const;
    TFBItem *GetFBItem() const;
    TDXGCItem *GetDXGCItem() const;
    TMathParser *GetParser() const;

    // The bill's own formula; with children also every quota item with its lines.
    void Calculate(bool withChildren);
    // The same inside a calculation walk that already knows the project item (nil: none).
    void CalculateIn(TDXGCItem *project, bool withChildren);
    // Value of any formula through the project's evaluator; 0 after a failure. Changes nothing.
    double Evaluate(const QString &text) const;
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
