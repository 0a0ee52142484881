// Tall fills painted on the GUI thread are done there, not handed to the thread pool; every
// other thread and pool is answered as Qt answers it.
#include "platform/ui/GuiThreadFills.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

namespace {

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

TEST(GuiThreadFills, TallFillsOfTheGuiThreadStartNoThreadAndPaintInFull)
{
    jss::ui::keepFillsOnTheGuiThread();
    const qsizetype before = threadCount();

    // What a scroll bar or a view's frame paints: a gradient groove, a translucent edge, a
    // framed panel, each several hundred lines tall.
    QImage image(120, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 0, 800);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        painter.fillRect(QRect(0, 0, 40, 800), gradient);
        painter.setPen(QColor(0, 0, 0, 128));
        painter.drawLine(60, 0, 60, 850);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 128, 0, 200));
        painter.drawRoundedRect(QRectF(70.5, 10.5, 40, 820), 4, 4);
    }

    EXPECT_EQ(threadCount(), before) << "the fills went to the thread pool";
    EXPECT_GT(qRed(image.pixel(20, 2)), 240);
    EXPECT_GT(qBlue(image.pixel(20, 797)), 240);
    EXPECT_LT(qRed(image.pixel(20, 797)), 15);
    EXPECT_LT(qGray(image.pixel(60, 849)), 160);
    EXPECT_EQ(image.pixel(60, 870), qRgb(255, 255, 255));
    EXPECT_GT(qGreen(image.pixel(90, 800)), qRed(image.pixel(90, 800)));
}

TEST(GuiThreadFills, EveryOtherThreadAndPoolIsAnsweredAsQtAnswersIt)
{
    jss::ui::keepFillsOnTheGuiThread();
    QThreadPool own;
    std::atomic<int> inOwn { -1 };
    std::atomic<int> inGlobal { -1 };
    own.start([&] {
        inOwn = own.contains(QThread::currentThread()) ? 1 : 0;
        inGlobal = QThreadPool::globalInstance()->contains(QThread::currentThread()) ? 1 : 0;
    });
    own.waitForDone();
    EXPECT_EQ(inOwn, 1);
    EXPECT_EQ(inGlobal, 0);
    EXPECT_FALSE(own.contains(QThread::currentThread()));
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(QThread::currentThread()));

    std::atomic<int> globalWorker { -1 };
    QThreadPool::globalInstance()->start(
        [&] { globalWorker = QThreadPool::globalInstance()->contains(QThread::currentThread()) ? 1 : 0; });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(globalWorker, 1);
}
