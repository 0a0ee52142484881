/*
 * Sets a view's selection highlight from the stored selected-node colour, passing the palette's
 * current Highlight as the fallback that colorFromSettings may return.
 */
#include "services/ui/SelectedNodeColor.h"

#include "services/config/TSysConfig.h"
#include "services/ui/GridWindowLayouts.h"

#include <QAbstractItemView>
#include <QPalette>

namespace jss {

void ApplySelectedNodeColor(QAbstractItemView &tree, const TSysConfig &config)
{
    QPalette palette = tree.palette();
    const QColor color = colorFromSettings(config.GetSelectedNodeColor(), palette.color(QPalette::Highlight));
    // Only the Active and Inactive groups are set; the Disabled group keeps its own highlight.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, QPalette::Highlight, color);
    tree.setPalette(palette);
}

} // namespace jss
