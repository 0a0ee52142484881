/*
 * Keeps progress windows hidden while the user is asked something. The first AskingUser hold hides
 * every visible marked window and remembers it. Show requests made during a hold are remembered
 * instead of done. The last hold to end shows each remembered window that still exists.
 */
#include "platform/ui/ProgressWindow.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>

#include <vector>

namespace jss::ui {

namespace {

const char *const kProgressWindow = "jssProgressWindow";

int g_asking = 0;
// Windows that asked to be shown, or were hidden, while a question was up.
std::vector<QPointer<QWidget>> g_deferred;

void forget(QWidget *window)
{
    // Also drops entries whose window is gone, and removes an earlier entry of this window, so a
    // later hide cancels a deferred show.
    std::erase_if(g_deferred, [window](const QPointer<QWidget> &w) { return !w || w == window; });
}

} // namespace

void markProgressWindow(QWidget *window)
{
    window->setProperty(kProgressWindow, true);
}

bool deferShowWhileAsking(QWidget *window, bool visible)
{
    forget(window);
    if (!visible || g_asking == 0)
        return false;
    g_deferred.emplace_back(window);
    return true;
}

ProgressWindow::ProgressWindow(
    const QString &label, const QString &cancelText, int minimum, int maximum, QWidget *parent)
    : QProgressDialog(label, cancelText, minimum, maximum, parent)
{
    markProgressWindow(this);
}

void ProgressWindow::setVisible(bool visible)
{
    if (!deferShowWhileAsking(this, visible))
        QProgressDialog::setVisible(visible);
}

AskingUser::AskingUser()
{
    if (g_asking++ > 0)
        return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->property(kProgressWindow).toBool())
            continue;
        w->hide();
        g_deferred.emplace_back(w);
    }
}

AskingUser::~AskingUser()
{
    if (--g_asking > 0)
        return;
    // The list is taken out before showing, because a show goes through deferShowWhileAsking,
    // whose forget() would otherwise erase from the list being walked.
    const std::vector<QPointer<QWidget>> back = std::exchange(g_deferred, {});
    for (const QPointer<QWidget> &w : back)
        if (w)
            w->show();
}

bool AskingUser::active()
{
    return g_asking > 0;
}

} // namespace jss::ui
