#include "workspace/dialogs/TfrmSplash.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace jss {

namespace {

constexpr int kWidth = 473;
constexpr int kHeight = 259;

// No picture ships with the program: it is drawn, so it is never missing.
QPixmap splashPicture()
{
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(22, 60, 128));
    sky.setColorAt(1, QColor(8, 26, 64));
    p.fillRect(picture.rect(), sky);
    p.setPen(QColor(255, 255, 255, 40));
    for (int x = -kHeight; x < kWidth; x += 18)
        p.drawLine(x, kHeight, x + kHeight, 0);
    QFont title(QStringLiteral("黑体"));
    title.setPixelSize(38);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 60, kWidth, 60), Qt::AlignCenter, QStringLiteral("翎川工程量计算式"));
    QFont sub(QStringLiteral("宋体"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(200, 220, 255));
    p.drawText(
        QRect(0, 122, kWidth, 30), Qt::AlignCenter, QStringLiteral("工程量计算 · 清单 · 定额 · 计算式"));
    return picture;
}

} // namespace

QString SplashVersionText()
{
    return QStringLiteral("版本 Ver:") + QCoreApplication::applicationVersion();
}

TfrmSplash::TfrmSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(kWidth, kHeight);
    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(rect());
    imgSplash->setPixmap(splashPicture());
    imgSplash->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("版本 1.7"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    Label1->setFont(song);
    Label1->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    Label1->setGeometry(16, kHeight - 32, kWidth - 32, 20);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, Timer1, &QTimer::stop);
    Timer1->start();
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    Label1->setText(SplashVersionText());
    QDialog::showEvent(event);
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // At start-up a click only hides the window (start-up still waits for the timer);
    // shown modally as the about box, it ends the modal run.
    if (watched == imgSplash && event->type() == QEvent::MouseButtonRelease) {
        if (isModal())
            accept();
        else
            hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSplash::waitForTimer()
{
    if (!Timer1->isActive())
        return;
    QEventLoop loop;
    connect(Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace jss
