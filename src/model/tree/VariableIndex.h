#pragma once

#include <QHash>
#include <QString>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// Position names (BW) of a project mapped to the first item in document order that
// carries each, so a name is found without walking the project. The order is the one of
// the name lookup: bill item, then each of its quota items followed by its lines.
class VariableIndex
{
public:
    // Reads the tree without creating any missing child list.
    void build(const TDXGCItem *project);
    const xml::XmlNode *find(const QString &name) const;

private:
    void add(const xml::XmlNode *item);
    QHash<QString, const xml::XmlNode *> m_first;
};

} // namespace jss
