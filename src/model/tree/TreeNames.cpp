#include "model/tree/TreeNames.h"

#include "model/tree/TypedAttributes.h"
#include "platform/xml/StringPool.h"

namespace jss::names {

void adoptForReading()
{
    static const bool adopted = [] {
        // Attributes first: where an attribute is named like an element ("gs"), the element's
        // instance wins, as every element read is typed by its name.
        for (const QString *name : { &attr::gcmc, &attr::bh, &attr::ver, &attr::code, &attr::createDate,
                 &attr::lastUseDate, &attr::mc, &attr::nr, &attr::bl, &attr::dw, &attr::sl, &attr::gs,
                 &attr::bz, &attr::bw, &attr::err, &attr::copy, &attr::isexpd, &attr::lx, &attr::dek,
                 &attr::demcbz, &attr::srsl, &jsswj, &dxgc, &gcgklist, &gcgk, &dwgclist, &dwgc, &fblist, &fb,
                 &qdlist, &qd, &delist, &de, &gslist, &gs })
            xml::StringPool::adopt(*name);
        // Flags are read far more often than written: the stored texts are the shared ones.
        xml::StringPool::adopt(prop::booleanText(true));
        xml::StringPool::adopt(prop::booleanText(false));
        return true;
    }();
    (void)adopted;
}

} // namespace jss::names
