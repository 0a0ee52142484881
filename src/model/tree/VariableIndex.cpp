#include "model/tree/VariableIndex.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

namespace jss {

namespace {

// Existing child list of an item; nil when missing or of another class.
template<class L>
const L *existingList(const xml::XmlNode *item, const QString &name)
{
    return item ? dynamic_cast<const L *>(item->firstChild(name)) : nullptr;
}

// Case folding gives the same classes of names as the case-insensitive comparison.
QString key(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

void VariableIndex::add(const xml::XmlNode *item)
{
    const int i = prop::indexOf(item, attr::bw);
    if (i < 0)
        return;
    const QString &bw = item->attributeAt(i).value;
    if (bw.isEmpty())
        return;
    QString k = key(bw);
    if (!m_first.contains(k))
        m_first.insert(std::move(k), item);
}

void VariableIndex::build(const TDXGCItem *project)
{
    m_first.clear();
    const auto *units = existingList<TDWGCList>(project, names::dwgclist);
    for (int u = 0, nu = units ? units->Count() : 0; u < nu; ++u) {
        const auto *divisions = existingList<TFBList>(units->GetItem(u), names::fblist);
        for (int f = 0, nf = divisions ? divisions->Count() : 0; f < nf; ++f) {
            const auto *bills = existingList<TQDList>(divisions->GetItem(f), names::qdlist);
            for (int q = 0, nq = bills ? bills->Count() : 0; q < nq; ++q) {
                const TQDItem *qd = bills->GetItem(q);
                if (!qd)
                    continue;
                add(qd);
                const auto *quotas = existingList<TDEList>(qd, names::delist);
                for (int d = 0, nd = quotas ? quotas->Count() : 0; d < nd; ++d) {
                    const TDEItem *de = quotas->GetItem(d);
                    if (!de)
                        continue;
                    add(de);
                    const auto *lines = existingList<TGSList>(de, names::gslist);
                    for (int g = 0, ng = lines ? lines->Count() : 0; g < ng; ++g)
                        if (const TGSItem *gs = lines->GetItem(g))
                            add(gs);
                }
            }
        }
    }
}

const xml::XmlNode *VariableIndex::find(const QString &name) const
{
    return m_first.value(key(name), nullptr);
}

} // namespace jss
