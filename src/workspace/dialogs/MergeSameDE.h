#pragma once

class QWidget;

namespace jss {

namespace xml {
class XmlNode;
}
class NavigatorTarget;

// Merges like quota items within every bill item the scope reaches: 1 the open project,
// 2 the current unit project, 3 the current division, 4 the bill item holding `focused`.
// A scope whose item is missing merges nothing.
void MergeSameDEInScope(int scope, xml::XmlNode *focused);

// "合并相同项...": asks the scope, then merges. False when the user cancelled (nothing was
// changed and nothing needs refreshing).
bool acMergeSameDEExecute(QWidget *parent, const NavigatorTarget *sheet);

} // namespace jss
