#pragma once

#include <QAction>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace jss {

// A command of a window: an action named for the code that finds it, added to the window so
// its shortcut works wherever the window has the focus.
inline QAction *windowAction(QWidget *window, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    window->addAction(action);
    return action;
}

// A flat text button on a bar that runs an action.
inline QToolButton *actionButton(QWidget *bar, const char *name, QAction *action)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace jss
