#pragma once

class QTreeWidget;

namespace jss::ui {

// Selects the first leaf of a tree: from the first node, follow the first child down.
// Nothing for an empty tree. The library trees and the data-bound trees share it.
void SelectFirstLeaf(QTreeWidget &tree);

} // namespace jss::ui
