// The bill library grid under real keys and clicks: xdotool drives the shown window through the
// X server, fast and slow, as the user does. It runs on an X display (xvfb-run with
// QT_QPA_PLATFORM=xcb) with xdotool installed, and is skipped elsewhere.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "catalogue/libraries/TfrmWHQDK.h"
#include "services/ui/QDLibraryTree.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using namespace jss;

namespace {

class BillWindowRealInput : public test::MaintenanceFixture
{
protected:
    void SetUp() override
    {
        if (QApplication::platformName() != QLatin1String("xcb")
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs an X display and xdotool";
        MaintenanceFixture::SetUp();
    }

    // Runs xdotool with the event loop going, so the window takes the input as it comes.
    static void xdotool(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(p.waitForStarted());
        while (p.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // What the last key set going (queued commits, their handlers) runs out too.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    static void clickAt(QWidget *widget, const QPoint &local)
    {
        const QPoint at = widget->mapToGlobal(local);
        xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1") });
    }

    static void keys(const QString &typed, Qt::Key commit, int delay)
    {
        const QString name = commit == Qt::Key_Down ? QStringLiteral("Down")
            : commit == Qt::Key_Tab                 ? QStringLiteral("Tab")
                                                    : QStringLiteral("Return");
        xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delay), typed });
        xdotool({ QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delay), name });
    }

    QString qdk(const QString &field, int id)
    {
        return column(dm->ddSysQD, QStringLiteral("Select * from QDK Where QD_ID=%1").arg(id), field);
    }
};

TEST_F(BillWindowRealInput, DownAndTabCommitsMoveTheCursorOnce)
{
    struct Case
    {
        const char *name;
        int col;
        const char *first;
        Qt::Key commit;
        const char *second;
        int id; // the bill the second value reaches
        const char *field;
    };
    const Case cases[] = {
        { "down", 3, "kg", Qt::Key_Down, "m", 2, "QD_DW" },
        { "tab", 2, "brick", Qt::Key_Tab, "t", 1, "QD_DW" },
    };
    for (const int delay : { 0, 120 }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 ms").arg(QLatin1String(c.name)).arg(delay).toStdString());
            dm->ddSysQD.execute(QStringLiteral("Update QDK Set QD_DW='m3', JSGZ='rule' Where QD_ID<=2"));
            auto w = openWindow<TfrmWHQDK>(QSize(1000, 500));
            for (int i = 0; i < w->tvQD->topLevelItemCount(); ++i)
                w->tvQD->topLevelItem(i)->setExpanded(true);
            for (QTreeWidgetItemIterator it(w->tvQD); *it; ++it)
                if (qdNodeKey(*it) == QLatin1String("010401"))
                    w->tvQD->setCurrentItem(*it);
            ui::StringGrid &grid = *w->asgWHQDK;
            ASSERT_EQ(grid.cellText(1, 2), QStringLiteral("闽010401901"));
            xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(w->winId()) });
            // xdotool is done once the server has its events; the window gets them later, on a
            // busy machine much later. Each step waits for what it set going to show.
            const auto landed
                = [&] { return grid.currentCol() == c.col && grid.currentRow() == 1 && grid.hasFocus(); };
            clickAt(grid.viewport(), grid.cellRect(c.col, 1).center());
            ASSERT_TRUE(QTest::qWaitFor(landed, 5000)) << "the click did not reach the cell";
            ASSERT_EQ(grid.currentCol(), c.col);
            ASSERT_EQ(grid.currentRow(), 1);
            keys(QString::fromLatin1(c.first), c.commit, delay);
            keys(QString::fromLatin1(c.second), Qt::Key_Return, delay);
            const QString field = QString::fromLatin1(c.field);
            (void)QTest::qWaitFor([&] { return qdk(field, c.id) == QLatin1String(c.second); }, 5000);
            EXPECT_EQ(qdk(field, c.id), QString::fromLatin1(c.second));
            EXPECT_EQ(qdk(QStringLiteral("JSGZ"), 1), QStringLiteral("rule"));
            EXPECT_EQ(qdk(QStringLiteral("JSGZ"), 2), QStringLiteral("rule"));
            EXPECT_TRUE(dialogs.service().shown().isEmpty());
        }
    }
}

} // namespace
