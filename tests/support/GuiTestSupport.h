#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

namespace jss::test {

// Keys go where a user's keys would go: the widget with the focus, which changes to the
// cell editor after the first key.
inline void typeIntoFocus(const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

} // namespace jss::test
