/*
 * Builds a small borderless tool window that stays on top and shows one line of navy progress
 * text, centred on the primary screen. Its showing waits while a question is being asked.
 * SetHintText replaces the line and runs pending events, so the new text is painted before the
 * caller's work goes on.
 */
#include "workspace/reports/TfrmShowHint.h"

#include "platform/ui/ProgressWindow.h"
#include "workspace/frame/ProjectWork.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>

namespace jss {

TfrmShowHint::TfrmShowHint(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowHint"));
    ui::markProgressWindow(this);
    setFixedSize(446, 76);
    lblHint = new QLabel(projectWorkMessage(), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    lblHint->setFont(f);
    lblHint->setStyleSheet(QStringLiteral("color: navy;"));
    lblHint->move(8, 8);
    lblHint->resize(430, 24);
    // The window's centre is moved onto the screen's centre. With no primary screen it stays where
    // it was placed.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmShowHint::setVisible(bool visible)
{
    if (!ui::deferShowWhileAsking(this, visible))
        QWidget::setVisible(visible);
}

void SetHintText(TfrmShowHint *window, const QString &text)
{
    if (!window)
        return;
    window->lblHint->setText(text);
    QCoreApplication::processEvents();
}

} // namespace jss
