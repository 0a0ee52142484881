#pragma once

#include "platform/base/Expected.h"

#include <QString>

namespace jss {

namespace xml {
class XmlNode;
}
class TDEItem;
class TFBItem;
class TQDItem;

// The bill item that holds a focused sheet item (the bill itself, one of its quota items or
// one of their lines); nil for none.
TQDItem *billOfFocus(xml::XmlNode *focused);

// Where a bill taken from the library goes: right after the bill that holds the focus, or
// first when the focus holds none or lies outside the division.
int billInsertIndex(TFBItem *division, xml::XmlNode *focused);

// Where a quota item taken from the library goes in the focused bill's list: right after the
// focused quota item (or the one holding the focused line); first when the bill is focused.
int quotaInsertIndex(xml::XmlNode *focused);

// Makes a bill item from bill-library row `id` and inserts it into the division after the
// focused bill. Fails without a division, when the library no longer holds the row, and with
// the library's or the numbering's message.
Expected<TQDItem *> insertLibraryBill(TFBItem *division, xml::XmlNode *focused, qint64 id);

// Makes a quota item from quota-library row `deid` and inserts it after the focused quota
// item of the focused bill, which is marked expanded. Fails with "请先选择清单后再增加定额!"
// when no bill holds the focus, and when the library no longer holds the row.
Expected<TDEItem *> insertLibraryQuota(xml::XmlNode *focused, const QString &deid);

// The message of a double click on a listed bill (or quota) the library no longer holds.
QString goneFromLibraryMessage(bool bill);

// The message of a quota double click without a bill to receive it.
QString noBillForQuotaMessage();

} // namespace jss
