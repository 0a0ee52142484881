#include "workspace/reports/TfrmShowHint.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>

namespace jss {

TfrmShowHint::TfrmShowHint(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowHint"));
    setFixedSize(446, 76);
    lblHint = new QLabel(QStringLiteral("正在准备报表数据，请稍后......"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    lblHint->setFont(f);
    lblHint->setStyleSheet(QStringLiteral("color: navy;"));
    lblHint->move(8, 8);
    lblHint->resize(430, 24);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SetHintText(TfrmShowHint *window, const QString &text)
{
    if (!window)
        return;
    window->lblHint->setText(text);
    QCoreApplication::processEvents();
}

} // namespace jss
