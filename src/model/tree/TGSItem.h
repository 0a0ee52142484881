#pragma once

#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TQDItem;
class TDEItem;
class TGSItem;
class TMathParser;

// `gslist`, the calculation lines of a quota item.
class TGSList final : public TQNList<TGSItem>
{
public:
    explicit TGSList(xml::XmlDocument *document = nullptr);
    TDEItem *GetDEItem() const;
    TQDItem *GetQDItem() const;
    TDWGCItem *GetDWGCItem() const;
};

// `gs`, a calculation line (计算式): its formula is MC.
class TGSItem final : public TQNXmlNode
{
public:
    explicit TGSItem(xml::XmlDocument *document = nullptr);

    QString BH() const { return prop::text(this, attr::bh); }
    void SetBH(const QString &value) { prop::setText(this, attr::bh, value); }
    QString MC() const { return prop::text(this, attr::mc); }
    void SetMC(const QString &value) { prop::setText(this, attr::mc, value); }
    QString DW() const { return prop::text(this, attr::dw); }
    void SetDW(const QString &value) { prop::setText(this, attr::dw, value); }
    double SL() const { return prop::quantity(this, attr::sl); }
    void SetSL(double value) { prop::setQuantity(this, attr::sl, value); }
    QString GS() const { return prop::text(this, attr::gs); }
    void SetGS(const QString &value) { prop::setText(this, attr::gs, value); }
    QString BZ() const { return prop::text(this, attr::bz); }
    void SetBZ(const QString &value) { prop::setText(this, attr::bz, value); }
    QString BW() const { return prop::text(this, attr::bw); }
    void SetBW(const QString &value) { prop::setText(this, attr::bw, value); }
    bool IsCalcError() const { return prop::boolean(this, attr::err); }
    void SetIsCalcError(bool value) { prop::setBoolean(this, attr::err, value); }

    TGSList *GetParentList() const;
    TDEItem *GetDEItem() const;
    TQDItem *GetQDItem() const;
    TDWGCItem *GetDWGCItem() const;
    TDXGCItem *GetDXGCItem() const;
    TMathParser *GetParser() const;

    void Calculate();
    // The same inside a calculation walk that already knows the project item (nil: none);
    // returns the quantity as it now reads.
    double CalculateIn(TDXGCItem *project);
    // Calculate, then the quota item above from its lines as they stand.
    void CalculateWithDE();
    double Evaluate(const QString &text) const;
};

} // namespace jss
