#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace jss::test {

// Where pictures of windows go for a person to look at: <build>/screenshots/<name>
// (JSS_BUILD_DIR), or the temporary folder.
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
