#pragma once

#include "model/tree/CalculationSession.h"

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// A formula that reaches its own item through names, directly or through other items, has no
// value: each pass would feed it its own last result. Such an item is a calculation error.
// What an item's quantity depends on: a bill's or a line's formula on the items it names, a
// quota item on its lines (unless a quantity was typed for it).

// Adds to `state.cyclic` every bill and line whose formula reaches its own item, found from the
// reads of the pass just made (`wholeProject`: a pass over the whole project) and the formulas
// outside the pass they lead to; true when one was not known before. Runs inside a
// calculation session of the project.
bool findNameCycles(TDXGCItem &project, CalculationState &state, bool wholeProject);

// Whether the formula of `item`, which read the items `read` by name, reaches `item` again:
// the formulas of the items read are followed through their names. Runs inside a
// calculation session of the project.
bool formulaReachesItself(
    TDXGCItem &project, const xml::XmlNode *item, const std::vector<const xml::XmlNode *> &read);

} // namespace jss
