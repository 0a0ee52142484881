#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// Position names (BW) of a project mapped to the first item in document order that
// carries each, so a name is found without walking the project. The order is the one of
// the name lookup: bill item, then each of its quota items followed by its lines.
// Keys view the items' own BW texts, which no calculation changes while the index is used;
// the table is flat and small (a hash and an entry number per slot), so clearing and
// refilling it for every recalculation allocates nothing and stays in the cache.
class VariableIndex
{
public:
    void clear();
    // Clears, then reads the tree without creating any missing child list.
    void build(const TDXGCItem *project);
    const xml::XmlNode *find(QStringView name) const;
    // Registers one item; items must come in document order.
    void add(const xml::XmlNode *item);
    // The same for an item whose BW text is known, with its hash (hashOf); the text must
    // stay as it is while the index is used.
    void add(const xml::XmlNode *item, QStringView bw);
    void add(const xml::XmlNode *item, QStringView bw, std::uint32_t hash);
    // Fetches the slot that adding or finding a name of that hash starts from: the table is
    // far larger than the processor's caches, and a walk knows its next names a few items ahead.
    void prefetch(std::uint32_t hash) const;
    // Names equal ignoring case hash alike.
    static std::uint32_t hashOf(QStringView name);

private:
    struct Entry
    {
        const xml::XmlNode *item;
        QStringView name;
    };
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0; // 1-based; 0 is an empty slot
    };
    void grow();

    std::vector<Entry> m_entries; // the first item of each name, in document order
    std::vector<Slot> m_slots; // size a power of two, at most half full
};

} // namespace jss
