#pragma once

#include <QString>
#include <QStringView>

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
// the table is flat, so clearing and refilling it for every recalculation allocates nothing.
class VariableIndex
{
public:
    void clear();
    // Clears, then reads the tree without creating any missing child list.
    void build(const TDXGCItem *project);
    const xml::XmlNode *find(QStringView name) const;
    // Registers one item; items must come in document order.
    void add(const xml::XmlNode *item);

private:
    struct Slot
    {
        const xml::XmlNode *item = nullptr;
        size_t hash = 0;
        QStringView name;
    };
    void insert(const Slot &slot);
    void grow();

    std::vector<Slot> m_slots; // size a power of two, at most half full
    size_t m_count = 0;
};

} // namespace jss
