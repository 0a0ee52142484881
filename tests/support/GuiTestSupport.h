#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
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

// Where window pictures for a person go: <build>/screenshots/ (JSS_BUILD_DIR), or the
// temporary folder.
inline QString shotPath(const QString &name)
{
    QString base = qEnvironmentVariable("JSS_BUILD_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir(base).mkpath(QStringLiteral("screenshots"));
    return base + QStringLiteral("/screenshots/") + name;
}

// Pixels that are neither the background nor a grid line: text was drawn.
inline int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++ink;
    return ink;
}

} // namespace jss::test
