#pragma once

class QAbstractItemView;

namespace jss {

class TSysConfig;

// The selected node of a tree is drawn on the settings' selected-node colour, whether the
// tree has the focus or not.
void ApplySelectedNodeColor(QAbstractItemView &tree, const TSysConfig &config);

} // namespace jss
