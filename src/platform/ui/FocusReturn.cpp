#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace jss::ui {

namespace {

const char *const kReturnsFocus = "jssReturnsFocus";

class FocusReturner : public QObject
{
public:
    explicit FocusReturner(QWidget *panel)
        : QObject(panel)
        , m_panel(panel)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now)
                return;
            if (now != m_panel) {
                // Never back to another such panel: the focus would go round between them.
                if (!now->property(kReturnsFocus).toBool())
                    m_last = now;
                return;
            }
            // Only within the window, and once: a window that moves the focus back itself
            // (a sub-window of a workspace) would otherwise bounce it for ever.
            if (!m_last || !m_last->isVisible() || m_last->window() != m_panel->window() || m_returning)
                return;
            m_returning = true;
            m_last->setFocus(Qt::OtherFocusReason);
            m_returning = false;
        });
    }

private:
    QWidget *m_panel;
    QPointer<QWidget> m_last;
    bool m_returning = false;
};

} // namespace

void returnFocusFrom(QWidget *panel)
{
    if (!panel || panel->property(kReturnsFocus).toBool())
        return;
    panel->setProperty(kReturnsFocus, true);
    panel->setFocusPolicy(Qt::ClickFocus);
    new FocusReturner(panel);
}

bool focusPassesThrough()
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus->property(kReturnsFocus).toBool())
        return true;
    // Some platforms make a menu or a drop-down list the active window while it is open.
    const QWidget *active = QApplication::activeWindow();
    return active && active->windowType() == Qt::Popup;
}

} // namespace jss::ui
