/*
 * Checks how failures become the text a user reads. userMessage and systemErrorText give Chinese
 * with what to do and keep the library's English as detail, and xmlErrorText names the line where
 * an XML reader stopped. The routes table makes each failure through the program's own file, zip
 * and database code in a fresh temporary folder. Each failure is shown through a scripted dialog
 * service, so the wording checked is the wording the notice records.
 */
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/Database.h"
#include "platform/zip/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace jss;

namespace {

// What the user read in the notice the failure was shown in.
QString shownFor(const Failure &failure)
{
    // Going through information means any rewording the service applies is included; value(0) is
    // empty if nothing was recorded.
    test::ScriptedDialogs dialogs;
    dialogs.service().information(nullptr, userMessage(failure));
    return dialogs.service().shownTexts().value(0);
}

struct Route
{
    const char *name;
    // Makes the failure through the program's own code; `folder` is a fresh temporary folder.
    std::function<Failure(const QString &folder)> make;
    ErrorKind kind;
    const char *item; // names the file or item (relative to the folder), "" when none
    const char *detail; // the library's own text, kept after the Chinese, "" when none
};

// A failure a user meets, each made by the code that meets it.
const Route routes[] = {
    { "file name too long",
        [](const QString &folder) {
            // A name of 300 characters makes the read fail on the name itself; the check looks
            // only for its first three characters.
            return fs::readRegularFile(
                folder + QLatin1Char('/') + QString(300, u'甲') + QStringLiteral(".qv"), 100)
                .failure();
        },
        ErrorKind::Io, "甲甲甲", "File name too long" },
    { "not a zip archive",
        [](const QString &folder) {
            const QString file = folder + QStringLiteral("/导出.zqv");
            // XML is written under a .zqv name, so the zip reader meets a file that is no archive.
            EXPECT_TRUE(test::writeAll(file, QByteArray("<?xml version=\"1.0\"?><jsswj/>")));
            return zip::extractFirstEntry(file, folder + QStringLiteral("/out.qv")).failure();
        },
        ErrorKind::Damaged, "导出.zqv", "Not a zip archive" },
    { "database or disk is full",
        [](const QString &folder) {
            const QString file = folder + QStringLiteral("/Manage.mdb");
            test::runSql(file, "CREATE TABLE Manage (GC_ID INTEGER PRIMARY KEY, GC_NA TEXT);");
            jet::Database db(QStringLiteral("ddManage"));
            db.setDatabaseName(file);
            db.open();
            const QString big(4000, u'楼');
            // FileSizeLimit caps file growth at 64 KiB while it lives; 100 inserts of 4000
            // characters each run well past that, and errorOf turns what the loop throws into the
            // message.
            const test::FileSizeLimit full(64 * 1024);
            const QString message = test::errorOf([&] {
                for (int i = 0; i < 100; ++i)
                    db.execute(QStringLiteral("INSERT INTO Manage (GC_NA) VALUES ('%1')").arg(big));
            });
            // The raw database message is passed on as it is; the route then expects the shown
            // text to name Manage.mdb but contain no INSERT.
            return fail(ErrorKind::Io, message);
        },
        ErrorKind::Io, "Manage.mdb", "" },
    { "read-only file system",
        [](const QString &) {
            // Whether systemErrorText is given the library's text or an errno, the English words
            // are expected to stay as detail.
            return fail(ErrorKind::Io, systemErrorText(QStringLiteral("Read-only file system")));
        },
        ErrorKind::Io, "", "Read-only file system" },
    { "disk full from errno", [](const QString &) { return fail(ErrorKind::Io, systemErrorText(ENOSPC)); },
        ErrorKind::Io, "", "No space left on device" },
};

} // namespace

TEST(FailureText, EachFailureAUserMeetsIsSaidInChineseWithWhatToDo)
{
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        QTemporaryDir dir;
        const Failure failure = route.make(dir.path());
        // An empty item or detail is contained in any text, so those checks pass trivially for
        // routes that have none.
        EXPECT_EQ(failure.kind, route.kind);
        const QString shown = shownFor(failure);
        EXPECT_TRUE(isChineseText(shown)) << shown.toStdString();
        // What to do comes with it, not only that something failed.
        EXPECT_TRUE(shown.contains(QStringLiteral("请"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(route.item))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(route.detail), Qt::CaseInsensitive))
            << shown.toStdString();
        // A statement means nothing to an estimator.
        EXPECT_FALSE(shown.contains(QStringLiteral("INSERT"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("\n\n")));
    }
}

TEST(FailureText, EveryKindOfFailureWithALibrarysEnglishTextIsShownInChinese)
{
    const struct
    {
        ErrorKind kind;
        const char *library;
    } rows[] = {
        { ErrorKind::Failed, "Unknown error" },
        { ErrorKind::NotFound, "No such file or directory" },
        { ErrorKind::Exists, "File exists" },
        { ErrorKind::Invalid, "invalid argument" },
        { ErrorKind::Io, "database or disk is full" },
        { ErrorKind::Damaged, "Premature end of document." },
        { ErrorKind::Cancelled, "" },
        { ErrorKind::Busy, "database is locked" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.library);
        // Every kind, Cancelled with no library text included, must come out in Chinese and still
        // carry the library's words.
        const QString shown = shownFor(fail(row.kind, QString::fromUtf8(row.library)));
        EXPECT_TRUE(isChineseText(shown)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(row.library))) << shown.toStdString();
    }
    // A message already in Chinese is shown as it is.
    const QString own = QStringLiteral("工程名称不能为空！");
    // Text already in Chinese passes through unchanged, with nothing added.
    EXPECT_EQ(shownFor(fail(ErrorKind::Invalid, own)), own);
}

TEST(FailureText, ANoticeOfALibrarysBareTextIsStillSaidInChinese)
{
    test::ScriptedDialogs dialogs;
    // An exception of the standard library reaching the error boundary, say.
    dialogs.service().information(nullptr, QStringLiteral("std::bad_alloc"));
    const QString shown = dialogs.service().shownTexts().value(0);
    // information itself rewords bare English, so this holds even without userMessage.
    EXPECT_TRUE(isChineseText(shown)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("std::bad_alloc")));
}

TEST(FailureText, AnXmlReadersStopIsSaidWithItsLine)
{
    const struct
    {
        const char *xml;
        const char *text;
        const char *detail;
    } rows[] = {
        { "<report>\n<band kind='detail'>\n<cell>", "第 3 行：文件在结束之前中断了",
            "Premature end of document" },
        { "<report>\n</band>", "第 2 行：这里的写法不符合 XML 格式", "" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.xml);
        QXmlStreamReader reader(QByteArray(row.xml));
        while (!reader.atEnd())
            reader.readNext();
        ASSERT_TRUE(reader.hasError());
        const QString text = xmlErrorText(reader);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.text))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.detail))) << text.toStdString();
    }
}

TEST(FailureText, SystemReasonsNameTheCauseAndTheRemedy)
{
    const struct
    {
        int error;
        const char *cause;
    } rows[] = {
        { ENAMETOOLONG, "太长" },
        { EROFS, "只读" },
        { ENOSPC, "空间不足" },
        { EFBIG, "太大" },
        { EACCES, "权限" },
        { ENOENT, "不存在" },
        { EIO, "读写出错" },
        { 9999, "系统错误" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.error);
        // 9999 is no errno value here and falls to the general system-error wording. It is skipped
        // in the text check below because strerror has no fixed text for it.
        const QString byNumber = systemErrorText(row.error);
        EXPECT_TRUE(byNumber.contains(QString::fromUtf8(row.cause))) << byNumber.toStdString();
        EXPECT_TRUE(byNumber.contains(QStringLiteral("请"))) << byNumber.toStdString();
        // Known by its text alone (what QFile reports) it reads the same.
        if (row.error != 9999) {
            // strerror gives the text a library such as QFile reports for that errno, and it must
            // map to the same Chinese as the number.
            EXPECT_EQ(systemErrorText(QString::fromLocal8Bit(std::strerror(row.error))), byNumber);
        }
    }
    // Unknown English still gets a remedy.
    EXPECT_TRUE(systemErrorText(QStringLiteral("Some engine's own words")).contains(QStringLiteral("请")));
}
