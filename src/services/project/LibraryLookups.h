#pragma once

#include <QString>

namespace jss {

class TDEItem;
class TDEList;
class TQDItem;
class TQDList;

// `deid` of the quota with that number in the attached quota library; empty when none.
QString DEIDByBH(const QString &number);

// QD_ID of the bill-library row for a bill code: the first nine characters of the code's
// number part, found as they stand or with the local prefix "闽"; 0 when none.
qint64 QDIDByBH(const QString &code);

// A quota item (without document) from the library row `deid`, inserted into the list at
// the index (appended when the index lies outside it). Empty code, name and unit when no
// row matches. The data module's qrySysDE stays on the row read.
TDEItem *InsertLibraryDE(const QString &deid, TDEList *list, int index);

// A bill item (without document) from the library row `id`, its code the next free one for
// the library code over the whole project. The data module's qrySysQD stays on the row read.
TQDItem *InsertLibraryQD(qint64 id, TQDList *list, int index);

} // namespace jss
