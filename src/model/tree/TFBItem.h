#pragma once

#include "model/tree/TQNList.h"
#include "model/tree/TreeNames.h"

#include <QList>

#include <utility>

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TFBItem;
class TQDList;
class TQDItem;

// `fblist`, the divisions of a unit project.
class TFBList final : public TQNList<TFBItem>
{
public:
    static constexpr int Level = 3;
    explicit TFBList(xml::XmlDocument *document = nullptr);
    TDWGCItem *GetDWGCItem() const;
    TDXGCItem *GetDXGCItem() const;
};

// `fb`, a division (分部).
class TFBItem final : public TQNXmlNode
{
public:
    static constexpr int Level = 4;
    explicit TFBItem(xml::XmlDocument *document = nullptr);

    QString MC() const { return prop::text(this, attr::mc); }
    void SetMC(const QString &value) { prop::setText(this, attr::mc, value); }

    TQDList *GetQDList();
    TFBList *GetParentList() const;
    TDWGCItem *GetDWGCItem() const;
    TDXGCItem *GetDXGCItem() const;

    void CopyFrom(const TFBItem *other);
    // Bill items of all divisions before this one in its list.
    int GetQDCountBefore() const;
    // One line per bill item: "n | BH|MC", with the item beside it.
    void FillQDStrings(QList<std::pair<QString, TQDItem *>> &lines);

    void CalculateAll();
    bool FindVariable(const QString &name, double &value);
    void MergeSameDE();
    // Candidate code of this division: one past the greatest matching sequence.
    QString NextQDBH(const QString &code);
};

} // namespace jss
