/*
 * Tests the tip-of-the-day window and the splash screen. Each tip case writes a tip file into its
 * own temporary directory, stores a start index in a fresh settings file, opens the window and
 * checks both the text shown and the index left for the next opening. The button test rereads the
 * settings file through a second TSysConfig, so it only passes if each click has already written
 * its change. The splash test checks the version label and that the one-second timer keeps running
 * after the window is hidden.
 */
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "services/config/TSysConfig.h"
#include "workspace/dialogs/TfrmHintEveryDay.h"
#include "workspace/dialogs/TfrmSplash.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace jss;

namespace {

struct TipCase
{
    // Label passed to SCOPED_TRACE so a failure names its case.
    const char *name;
    const char *file; // nullptr: no tip file
    // Tip index stored in the settings before the window opens.
    int index;
    const char *shown;
    // Index the settings are expected to hold once the tip has been shown.
    int next;
};

} // namespace

TEST(TipOfTheDay, ShowsTheStoredTipAndMovesOn)
{
    // With three tips, index 2 shows "三" and wraps to 0, while index 5 lies past the end and shows
    // "一" with next 1; "一\n\n三" shows that bare LF also splits lines and that an empty line is a
    // tip of its own.
    const TipCase cases[] = {
        { "first", "一\r\n二\r\n三\r\n", 0, "一", 1 },
        { "last starts again", "一\r\n二\r\n三\r\n", 2, "三", 0 },
        { "index past the end starts again", "一\r\n二\r\n三\r\n", 5, "一", 1 },
        { "empty lines are tips", "一\n\n三", 1, "", 2 },
        { "empty file", "", 3, "", 0 },
        // Without its file the tip names it and says what to do, instead of an empty page.
        { "no file", nullptr, 2,
            "找不到文件“%1”，没有提示可显示。请把这个文件放回程序文件夹（可从程序的安装包中复制）。", 0 },
    };
    for (const TipCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case, so the "no file" case cannot find a tip file left by an
        // earlier case.
        QTemporaryDir dir;
        const QString tips = dir.filePath(QStringLiteral("每日提示.txt"));
        if (c.file) {
            // The file is written from test::gbk bytes, while the expectations are UTF-8 literals,
            // so they only match if the window decodes the file back into the same text.
            ASSERT_TRUE(test::writeAll(tips, test::gbk(QString::fromUtf8(c.file))));
        }
        // The settings file sits in the same fresh directory, so it starts with no state from
        // earlier cases.
        TSysConfig config(dir.filePath(QStringLiteral("系统设置.ini")));
        config.SetHintEveryDayIndex(c.index);
        TfrmHintEveryDay window(config, tips);
        window.show();
        QString shown = QString::fromUtf8(c.shown);
        // Only the missing-file message carries %1, and it is filled with the full path of the tip
        // file.
        if (shown.contains(QStringLiteral("%1")))
            shown = shown.arg(tips);
        EXPECT_EQ(window.memHint->toPlainText(), shown);
        EXPECT_EQ(config.GetHintEveryDayIndex(), c.next);
    }
}

TEST(TipOfTheDay, NextButtonAndTheShowAgainBoxWriteTheSettingsAtOnce)
{
    QTemporaryDir dir;
    const QString tips = dir.filePath(QStringLiteral("每日提示.txt"));
    ASSERT_TRUE(test::writeAll(tips, test::gbk(QStringLiteral("一\n二\n"))));
    TSysConfig config(dir.filePath(QStringLiteral("系统设置.ini")));
    TfrmHintEveryDay window(config, tips);
    window.show();
    // A fresh settings file starts with the show-again box checked.
    EXPECT_TRUE(window.cbShowHint->isChecked());
    QTest::mouseClick(window.btnNext, Qt::LeftButton);
    EXPECT_EQ(window.memHint->toPlainText(), QStringLiteral("二"));
    QTest::mouseClick(window.btnNext, Qt::LeftButton);
    // With two tips the second Next wraps back to the first.
    EXPECT_EQ(window.memHint->toPlainText(), QStringLiteral("一"));
    QTest::mouseClick(window.cbShowHint, Qt::LeftButton);
    // A new TSysConfig reads the ini file again, so this detects whether the click wrote the
    // setting at once rather than when the window closes.
    EXPECT_FALSE(TSysConfig(dir.filePath(QStringLiteral("系统设置.ini"))).GetShowHintEveryDay());
}

TEST(Splash, ShowsTheBuildsVersionAndStaysForItsTimer)
{
    // Set before construction so the label has a version to show.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    TfrmSplash splash;
    // The timer is already running after construction, before show() is called.
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    splash.show();
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("版本 Ver:1.2.3"));
    // Waits for the window to be exposed so the click reaches a mapped window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // A click hides the window but does not end the wait for the timer.
    QTest::mouseClick(splash.imgSplash, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(splash.Timer1->isActive());
    splash.waitForTimer();
    EXPECT_FALSE(splash.Timer1->isActive());
    splash.waitForTimer(); // returns at once once fired
}
