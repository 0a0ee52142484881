#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QTimer>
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

// Drags the right border of a header section by dx pixels with the mouse, as a user widens
// or narrows a column: press on the border, one move with the button held, release.
inline void dragHeaderBorder(QHeaderView &header, int section, int dx)
{
    QWidget *viewport = header.viewport();
    const int x = header.sectionViewportPosition(section) + header.sectionSize(section) - 1;
    const QPoint from(x, header.height() / 2);
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(
        QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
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

// Runs `drive` on the modal dialog of class Dialog as soon as it is up (other windows, such
// as the progress window, may come first).
template<class Dialog, class F> void whenModal(F drive)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        drive(dialog);
    });
    poll->start();
}

} // namespace jss::test
