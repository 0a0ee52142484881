/*
 * Sends each event QApplication delivers through ui::deliverGuarded, so every event handler runs
 * inside the error boundary.
 */
#include "Application.h"

#include "platform/ui/ErrorBoundary.h"

namespace jss {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    return ui::deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace jss
