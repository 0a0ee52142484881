#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TQNXmlNode.h"
#include "model/tree/TreeNames.h"

namespace jss {

namespace {

template<class T> std::unique_ptr<TQNXmlNode> make(xml::XmlDocument *document)
{
    return std::make_unique<T>(document);
}

struct Entry
{
    const QString &name;
    std::unique_ptr<TQNXmlNode> (*create)(xml::XmlDocument *);
};

} // namespace

std::unique_ptr<TQNXmlNode> CreateNodeByName(const QString &name, xml::XmlDocument *document)
{
    // Most elements of a project are lines, quota items and bill items: they come first.
    static const Entry table[] = {
        { names::gs, make<TGSItem> },
        { names::gslist, make<TGSList> },
        { names::de, make<TDEItem> },
        { names::delist, make<TDEList> },
        { names::qd, make<TQDItem> },
        { names::qdlist, make<TQDList> },
        { names::fb, make<TFBItem> },
        { names::fblist, make<TFBList> },
        { names::dwgc, make<TDWGCItem> },
        { names::dwgclist, make<TDWGCList> },
        { names::gcgk, make<TGCGKItem> },
        { names::gcgklist, make<TGCGKList> },
        { names::dxgc, make<TDXGCItem> },
        { names::jsswj, make<TGCInfo> },
    };
    names::adoptForReading();
    // Called for every element read: names of another length are passed over without a
    // comparison, and the rest compared letter by letter (prop::sameName).
    for (const Entry &e : table)
        if (e.name.size() == name.size() && prop::sameName(e.name, name))
            return e.create(document);
    return std::make_unique<TQNXmlNode>(name, document);
}

} // namespace jss
