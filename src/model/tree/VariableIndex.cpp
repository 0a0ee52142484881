/*
 * Maps each BW name, ignoring case, to the first item that carries it. m_slots is an
 * open-addressing table of hashes and 1-based numbers into m_entries, which keeps each item with a
 * view of its name. build clears the index and then feeds items to add, which grows the table
 * before it would pass half full and probes linearly from the hash's slot; find probes the same
 * way.
 */
#include "model/tree/VariableIndex.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <algorithm>

namespace jss {

namespace {

// Names equal ignoring case hash alike: each BMP unit folded as the comparison folds it;
// surrogates (which the comparison folds as pairs) add nothing.
std::uint32_t foldedHash(QStringView name)
{
    // Each folded unit is mixed in by xor and then multiply, so the hash depends on the order of
    // the units as well as on their values.
    std::uint32_t h = 2166136261U;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u < 128) {
            if (u >= u'A' && u <= u'Z')
                u += 32;
        } else if (c.isSurrogate()) {
            // Names that differ only in surrogate pairs therefore share a hash, and sameName tells
            // them apart.
            continue;
        } else {
            u = c.toCaseFolded().unicode();
        }
        h = (h ^ u) * 16777619U;
    }
    return h;
}

} // namespace

void VariableIndex::clear()
{
    // An index holding nothing already has every slot empty, so the fill is skipped; the slots
    // keep their size, so refilling allocates nothing until it outgrows them.
    if (!m_entries.empty())
        std::fill(m_slots.begin(), m_slots.end(), Slot {});
    m_entries.clear();
}

void VariableIndex::grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    // The size stays a power of two (1024, 2048, ...), so hash & mask picks a slot; entry numbers
    // stay valid because m_entries is untouched.
    m_slots.resize(old.empty() ? 1024 : old.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (!s.entry)
            continue;
        size_t i = s.hash & mask;
        while (m_slots[i].entry)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void VariableIndex::add(const xml::XmlNode *item)
{
    const int i = prop::indexOf(item, attr::bw);
    if (i >= 0)
        add(item, item->attributeAt(i).value);
}

std::uint32_t VariableIndex::hashOf(QStringView name)
{
    return foldedHash(name);
}

void VariableIndex::add(const xml::XmlNode *item, QStringView bw)
{
    if (!bw.isEmpty())
        add(item, bw, foldedHash(bw));
}

void VariableIndex::add(const xml::XmlNode *item, QStringView bw, std::uint32_t hash)
{
    if (bw.isEmpty())
        return;
    // Growing first keeps the table at most half full: with 1024 slots the 512th entry fits, since
    // (511 + 1) * 2 = 1024, and the 513th doubles the table first. A free slot therefore always
    // exists, so the probe loop ends.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &s = m_slots[i];
        if (!s.entry) {
            m_entries.push_back(Entry { item, bw });
            // The number is the new size, so 0 still marks an empty slot.
            s = Slot { hash, static_cast<std::uint32_t>(m_entries.size()) };
            return;
        }
        // The first item with a name keeps it.
        if (s.hash == hash && prop::sameName(m_entries[s.entry - 1].name, bw))
            return;
    }
}

void VariableIndex::prefetch(std::uint32_t hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void VariableIndex::build(const TDXGCItem *project)
{
    clear();
    const auto *units = findList<TDWGCList>(project, names::dwgclist);
    for (int u = 0, nu = units ? units->childCount() : 0; u < nu; ++u) {
        const auto *divisions = findList<TFBList>(units->GetItem(u), names::fblist);
        for (int f = 0, nf = divisions ? divisions->childCount() : 0; f < nf; ++f) {
            const auto *bills = findList<TQDList>(divisions->GetItem(f), names::qdlist);
            for (int q = 0, nq = bills ? bills->childCount() : 0; q < nq; ++q) {
                const TQDItem *qd = bills->GetItem(q);
                // Missing lists and null items are skipped. Each bill is added before its quotas
                // and each quota before its lines, which decides the item that keeps a shared
                // name.
                if (!qd)
                    continue;
                add(qd);
                const auto *quotas = findList<TDEList>(qd, names::delist);
                for (int d = 0, nd = quotas ? quotas->childCount() : 0; d < nd; ++d) {
                    const TDEItem *de = quotas->GetItem(d);
                    if (!de)
                        continue;
                    add(de);
                    const auto *lines = findList<TGSList>(de, names::gslist);
                    for (int g = 0, ng = lines ? lines->childCount() : 0; g < ng; ++g)
                        if (const TGSItem *gs = lines->GetItem(g))
                            add(gs);
                }
            }
        }
    }
}

const xml::XmlNode *VariableIndex::find(QStringView name) const
{
    // Without this check, an index that was never grown would mask with 0 - 1 and read past its
    // slots.
    if (m_entries.empty())
        return nullptr;
    const std::uint32_t hash = foldedHash(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        // add puts a name in the first free slot from its hash, so an empty slot ends the search.
        if (!s.entry)
            return nullptr;
        if (s.hash == hash && prop::sameName(m_entries[s.entry - 1].name, name))
            return m_entries[s.entry - 1].item;
    }
}

} // namespace jss
