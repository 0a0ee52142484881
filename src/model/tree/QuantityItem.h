#pragma once

#include "model/tree/TQNXmlNode.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TMathParser;

// What bills, quota items and calculation lines share: the eight properties over the same
// attributes, and the way to the project's evaluator.
class QuantityItem : public TQNXmlNode
{
public:
    QString BH() const { return prop::text(this, attr::bh); }
    void SetBH(const QString &value) { prop::setText(this, attr::bh, value); }
    QString MC() const { return prop::text(this, attr::mc); }
    void SetMC(const QString &value) { prop::setText(this, attr::mc, value); }
    QString DW() const { return prop::text(this, attr::dw); }
    void SetDW(const QString &value) { prop::setText(this, attr::dw, value); }
    // In units of DW; lines have no unit factor.
    double SL() const { return prop::quantity(this, attr::sl); }
    void SetSL(double value) { prop::setQuantity(this, attr::sl, value); }
    // A bill's own formula; kept and saved unchanged on quota items and lines.
    QString GS() const { return prop::text(this, attr::gs); }
    void SetGS(const QString &value) { prop::setText(this, attr::gs, value); }
    QString BZ() const { return prop::text(this, attr::bz); }
    void SetBZ(const QString &value) { prop::setText(this, attr::bz, value); }
    // Position text, and the name under which formulas read this item's quantity.
    QString BW() const { return prop::text(this, attr::bw); }
    void SetBW(const QString &value) { prop::setText(this, attr::bw, value); }
    bool IsCalcError() const { return prop::boolean(this, attr::err); }
    void SetIsCalcError(bool value) { prop::setBoolean(this, attr::err, value); }

    // The project item above; nil for a detached item or a tree without one.
    virtual TDXGCItem *GetDXGCItem() const = 0;
    // The project item's evaluator; nil without a project item.
    TMathParser *GetParser() const;
    // Value of any formula through the project's evaluator; 0 after a failure or without
    // an evaluator. Changes nothing.
    double Evaluate(const QString &text) const;
    // Why the last calculation flagged the item, in the user's words; empty when it did not.
    QString CalcErrorReason() const;

protected:
    QuantityItem(const QString &name, xml::XmlDocument *document);
};

} // namespace jss
