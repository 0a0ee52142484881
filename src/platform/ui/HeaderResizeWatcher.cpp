/*
 * Reports the end of a column-border drag. A press on the header's viewport arms a flag, and a
 * section resize while the button is held marks it. The release emits resizeFinished only when a
 * resize happened, so a plain click on the header emits nothing.
 */
#include "platform/ui/HeaderResizeWatcher.h"

#include <QEvent>
#include <QHeaderView>

namespace jss::ui {

HeaderResizeWatcher::HeaderResizeWatcher(QHeaderView *header, QObject *parent)
    : QObject(parent)
    , m_viewport(header->viewport())
{
    m_viewport->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (m_pressed)
            m_resized = true;
    });
}

bool HeaderResizeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
            m_resized = false;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const bool resized = m_resized;
            m_pressed = false;
            m_resized = false;
            if (resized)
                Q_EMIT resizeFinished();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jss::ui
