#include "workspace/sheet/SheetErrorTips.h"

#include "model/tree/FormulaFailure.h"
#include "model/tree/TGSItem.h"
#include "workspace/sheet/QDSheet.h"

#include <QHelpEvent>
#include <QToolTip>

namespace jss {

SheetErrorTips::SheetErrorTips(QDSheet *sheet)
    : QObject(sheet)
    , m_sheet(sheet)
    , m_viewport(sheet->viewport())
{
    m_viewport->installEventFilter(this);
}

bool SheetErrorTips::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched to its end, when the sheet around it is half gone: nothing but
    // the pointer may be touched before the event is known to be a tool tip.
    if (event->type() != QEvent::ToolTip || watched != m_viewport)
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex at = m_sheet->indexAt(help->pos());
    // Lines are the rows drawn in the error colour; a bill's own formula is told in its editor.
    const auto *item = dynamic_cast<const TGSItem *>(m_sheet->itemOf(m_sheet->treeModel()->idOf(at)));
    const QString reason = CalcErrorReason(item);
    if (reason.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), reason, m_viewport, m_sheet->visualRect(at));
    return true;
}

} // namespace jss
