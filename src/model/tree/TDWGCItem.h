#pragma once

#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TFBList;

// `dwgclist`, the unit projects of the project item.
class TDWGCList final : public TQNList<TDWGCItem>
{
public:
    static constexpr int Level = 1;
    explicit TDWGCList(xml::XmlDocument *document = nullptr);
    TDXGCItem *GetDXGCItem() const;
};

// `dwgc`, a unit project (单位工程).
class TDWGCItem final : public TQNXmlNode
{
public:
    static constexpr int Level = 2;
    explicit TDWGCItem(xml::XmlDocument *document = nullptr);

    QString MC() const { return prop::text(this, attr::mc); }
    void SetMC(const QString &value) { prop::setText(this, attr::mc, value); }

    TFBList *GetFBList();
    TDWGCList *GetParentList() const;
    TDXGCItem *GetDXGCItem() const;

    // Every division in order; repeated while a name read a value that changed later.
    void CalculateAll();
    bool FindVariable(const QString &name, double &value);
    void MergeSameDE();
    // The greatest division candidate merged into `result` (which takes part as passed in).
    void NextQDBH(const QString &code, QString &result);
};

} // namespace jss
