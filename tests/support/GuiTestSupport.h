#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace jss::test {

// Keys go where a user's keys would go: the widget with the focus, which changes to the
// cell editor after the first key.
inline void typeIntoFocus(const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Shows a widget as its own window, makes it the active one and gives it the focus, so
// real key and mouse events reach it. False when the window never became active.
[[nodiscard]] inline bool showActive(QWidget &widget)
{
    widget.show();
    widget.activateWindow();
    if (!QTest::qWaitForWindowActive(&widget))
        return false;
    widget.setFocus();
    return true;
}

} // namespace jss::test
