#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <vector>

namespace jss {

namespace xml {
class XmlNode;
}
class TFBItem;
class TQNXmlNode;

// The model's side of the calculation sheet's commands, without a window: each takes the
// items of rows and changes the division through the model's list operations.

// A new blank item of the same kind as `item`, in the same list, directly after it (before it
// with `before`). Nil for an item that is not a bill, quota item or line.
xml::XmlNode *AddSibling(xml::XmlNode *item, bool before);

// A new quota item under a bill or a new line under a quota item, which is marked expanded;
// nil for a line.
xml::XmlNode *AddChildItem(xml::XmlNode *item);

// The items of a selection that are removed or copied: nil items are skipped, and so is an
// item whose ancestor is in the selection too (it goes with the ancestor, once).
std::vector<xml::XmlNode *> TopmostItems(const std::vector<xml::XmlNode *> &items);

// Removes the items, the last first, then recalculates the division; a quota item that lost a
// line gives up a typed quantity.
void RemoveItems(TFBItem *division, const std::vector<xml::XmlNode *> &items);

// The container of "KELTAR_JSS_DE": copies of the items of the last item's kind, in order,
// named after that kind ("qd", "de" or "gs"). Mixed kinds would paste one kind into another's
// list, so items of other kinds are left out. Nil when there is nothing to copy.
std::unique_ptr<TQNXmlNode> CopyContainer(const std::vector<xml::XmlNode *> &items);

// Pastes the container's items before the focused row's item (bills appended when there is
// none); quota items need a focused quota item, lines a focused line, else the result names
// why. The items made, in order. Pasted lines renew the quota item they joined.
[[nodiscard]] Expected<std::vector<xml::XmlNode *>> PasteContainer(
    TFBItem *division, const TQNXmlNode &container, xml::XmlNode *focused);

// Exchanges the item with its neighbour before (after) it; false at the end of its list.
bool MoveItem(xml::XmlNode *item, bool up);

// The drop of `source` on `target`: a copy of the source at its place (before a target of its
// kind, last under a target one level up), the source removed. The new item, or nil when the
// pair does not move. A moved line renews the quota items it left and joined.
xml::XmlNode *DropItem(xml::XmlNode *source, xml::XmlNode *target);

// Records the expanded state on every bill and quota item of the division.
void SetAllExpanded(TFBItem *division, bool expanded);

} // namespace jss
