#pragma once

#include "model/tree/QuantityItem.h"
#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TQDItem;
class TDEItem;
class TGSItem;

// `gslist`, the calculation lines of a quota item.
class TGSList final : public TQNList<TGSItem>
{
public:
    static constexpr int Level = 9;
    explicit TGSList(xml::XmlDocument *document = nullptr);
    TDEItem *GetDEItem() const;
    TQDItem *GetQDItem() const;
    TDWGCItem *GetDWGCItem() const;
};

// `gs`, a calculation line (计算式): its formula is MC.
class TGSItem final : public QuantityItem
{
public:
    static constexpr int Level = 10;
    explicit TGSItem(xml::XmlDocument *document = nullptr);

    TGSList *GetParentList() const;
    TDEItem *GetDEItem() const;
    TQDItem *GetQDItem() const;
    TDWGCItem *GetDWGCItem() const;
    TDXGCItem *GetDXGCItem() const override;

    void Calculate();
    // The same inside a calculation walk that already knows the project item (nil: none);
    // returns the quantity as it now reads.
    double CalculateIn(TDXGCItem *project);
    // Calculate, then the quota item above from its lines as they stand; the line was edited,
    // so a quantity typed for the quota item gives way to them.
    void CalculateWithDE();
};

} // namespace jss
