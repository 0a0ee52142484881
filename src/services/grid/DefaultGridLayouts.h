#pragma once

#include "services/grid/TGridColProp.h"

#include <QString>

#include <memory>
#include <vector>

namespace jss {

// Layouts built into the program, one per grid component, used when "system.xml" is
// missing, unreadable or has no entry for the grid. Each window registers the columns its
// grids show; the calculation sheet's are registered here.
using GridLayout = std::vector<std::shared_ptr<const TGridColProp>>;

void registerDefaultGridLayout(const QString &gridName, GridLayout columns);
// nullptr when the program has no layout for the grid (names compared without regard to case).
const GridLayout *defaultGridLayout(const QString &gridName);

// A column for a built-in layout.
std::shared_ptr<const TGridColProp> makeGridColumn(const QString &caption, int width, const QString &attrName,
    const QString &colId, int alignment = 0, bool canEdit = true, quint8 editor = TGridColProp::Text,
    int decimals = 0, bool showed = true, bool isSum = false);

} // namespace jss
