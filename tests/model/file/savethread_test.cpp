#include "model/file/FileReplace.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/crypto/AesContainer.h"

#include "FileSizeLimit.h"
#include "ProjectFixture.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/file.h>

using namespace jss;
using jss::test::buildProject;

namespace {

struct Ended
{
    int count = 0;
    bool ok = false;
    ErrorKind kind = ErrorKind::Failed;
    QString error;
    bool onGuiThread = false;
};

TXMLSaveThread::EndHandler recordInto(Ended &e)
{
    return [&e](const Status &result) {
        ++e.count;
        e.ok = result.ok();
        e.kind = result.ok() ? ErrorKind::Failed : result.kind();
        e.error = result.message();
        e.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QByteArray plainOf(const QString &file)
{
    return crypto::decryptBytes(test::readAll(file), ProjectFileKey);
}

} // namespace

TEST(BackgroundSave, WritesReadableEncipheredAndReportsOnTheGuiThread)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("工程0001.qv"));
    const QString temp = dir.filePath(QStringLiteral("工程文件/Temp"));
    TQNNativeXML doc;
    buildProject(doc, 200);
    Ended ended;
    ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
    EXPECT_NE(SaveThread, nullptr);
    // A second request while one runs is dropped.
    Ended dropped;
    EXPECT_FALSE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(dropped), temp));
    // What the user changes now is not in this save.
    const QByteArray atStart = doc.WriteToStream();
    doc.root()->setAttribute(QStringLiteral("gcmc"), QStringLiteral("changed"));
    ASSERT_TRUE(waitFor([&] { return ended.count == 1; }));
    EXPECT_TRUE(ended.ok) << ended.error.toStdString();
    EXPECT_TRUE(ended.onGuiThread);
    EXPECT_EQ(SaveThread, nullptr);
    EXPECT_EQ(dropped.count, 0);
    EXPECT_EQ(doc.layout(), xml::XmlLayout::Readable);
    EXPECT_EQ(plainOf(target), atStart);
    EXPECT_TRUE(atStart.contains("\r\n  <dxgc>"));
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    // The next request runs again.
    ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
    ASSERT_TRUE(waitFor([&] { return ended.count == 2; }));
    EXPECT_TRUE(plainOf(target).contains("gcmc=\"changed\""));
}

TEST(BackgroundSave, FailureIsReportedAndTheOldFileKept)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    TQNNativeXML doc;
    buildProject(doc);
    // The target is a folder: the rename fails.
    const QString target = dir.filePath(QStringLiteral("folder.qv"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inner")));
    Ended ended;
    ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
    ASSERT_TRUE(waitFor([&] { return ended.count == 1; }));
    EXPECT_FALSE(ended.ok);
    EXPECT_TRUE(ended.error.startsWith(QStringLiteral("无法保存“"))) << ended.error.toStdString();
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(SaveThread, nullptr);

    // No document behind the item: nothing is written, the end is still reported.
    auto detached = CreateNodeByName(QStringLiteral("dxgc"), nullptr);
    Ended none;
    EXPECT_TRUE(
        TXMLSaveThread::Start(dynamic_cast<TDXGCItem *>(detached.get()), target, recordInto(none), temp));
    ASSERT_TRUE(waitFor([&] { return none.count == 1; }));
    EXPECT_FALSE(none.ok);
}

// The background save is held just before it writes until the synchronous save has
// written: the worst moment for the two to meet, reached every time rather than by chance.
TEST(BackgroundSave, ASynchronousSaveLeavesItsOwnContentOverAHeldBackgroundSave)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("p.qv"));
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    TQNNativeXML doc;
    buildProject(doc, 300);
    TXMLSaveThread::HoldWritesUntilSynchronousSave(true);
    Ended ended;
    ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
    doc.root()->setAttribute(QStringLiteral("gcmc"), QStringLiteral("closing"));
    doc.setLayout(xml::XmlLayout::Compact);
    SaveProjectNow(doc, target, EncryptProjectFiles, temp);
    TXMLSaveThread::HoldWritesUntilSynchronousSave(false);
    ASSERT_TRUE(waitFor([&] { return ended.count == 1; }));
    EXPECT_FALSE(ended.ok);
    EXPECT_EQ(ended.kind, ErrorKind::Cancelled);
    EXPECT_TRUE(ended.error.isEmpty());
    EXPECT_EQ(plainOf(target), doc.WriteToStream());
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());

    // A background save of another file is no rival: both files are written.
    const QString other = dir.filePath(QStringLiteral("other.qv"));
    TXMLSaveThread::HoldWritesUntilSynchronousSave(true);
    ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), other, recordInto(ended), temp));
    SaveProjectNow(doc, target, EncryptProjectFiles, temp);
    TXMLSaveThread::HoldWritesUntilSynchronousSave(false);
    ASSERT_TRUE(waitFor([&] { return ended.count == 2; }));
    EXPECT_TRUE(ended.ok) << ended.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST(BackgroundSave, SynchronousSaveWaitsAndLeavesItsOwnContent)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("p.qv"));
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    TQNNativeXML doc;
    buildProject(doc, 3000);
    for (int round = 0; round < 5; ++round) {
        Ended ended;
        ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
        doc.root()->setAttribute(QStringLiteral("gcmc"), QStringLiteral("closing %1").arg(round));
        doc.setLayout(xml::XmlLayout::Compact);
        SaveProjectNow(doc, target, EncryptProjectFiles, temp);
        EXPECT_EQ(plainOf(target), doc.WriteToStream());
        // The background save's late end notification changes nothing on disk.
        ASSERT_TRUE(waitFor([&] { return ended.count == 1; }));
        EXPECT_TRUE(ended.ok || ended.kind == ErrorKind::Cancelled) << ended.error.toStdString();
        EXPECT_EQ(plainOf(target), doc.WriteToStream());
        EXPECT_EQ(plainOf(target).count('\n'), 1);
    }
}

TEST(FileReplace, ReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.qv"));
    const QString temp = dir.filePath(QStringLiteral("a/b/Temp"));
    replaceFileThroughTemp("first", target, temp);
    EXPECT_EQ(test::readAll(target), QByteArray("first"));
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::ReadOther);
    replaceFileThroughTemp("second", target, temp);
    EXPECT_EQ(test::readAll(target), QByteArray("second"));
    EXPECT_THROW(
        replaceFileThroughTemp("x", dir.filePath(QStringLiteral("no/such/folder/t.qv")), temp), Error);
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    // A temporary folder that cannot be made (a file stands in its way).
    ASSERT_TRUE(test::writeAll(dir.filePath(QStringLiteral("file")), "x"));
    EXPECT_THROW(replaceFileThroughTemp("third", target, dir.filePath(QStringLiteral("file/Temp"))), Error);
    EXPECT_EQ(test::readAll(target), QByteArray("second"));
}

// A killed save leaves its temporary file behind; the next start removes it, but never the
// file of a save that is still running (it holds its lock), nor anything else in the folder.
TEST(FileReplace, LeftoverSaveFilesGoAndFilesOfRunningSavesStay)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/~SMfolder.tmp")));
    for (const char *name : { "~SMleft1.tmp", "~SMleft2.TMP", "~SMheld.tmp", "other.tmp", "~SMnote.txt" })
        ASSERT_TRUE(test::writeAll(temp + QLatin1Char('/') + QString::fromLatin1(name), "x"));
    QFile held(temp + QStringLiteral("/~SMheld.tmp"));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    EXPECT_EQ(RemoveLeftoverSaveFiles(temp), 2);
    QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left,
        QStringList({ QStringLiteral("other.tmp"), QStringLiteral("~SMfolder.tmp"),
            QStringLiteral("~SMheld.tmp"), QStringLiteral("~SMnote.txt") }));
    held.close();
    EXPECT_EQ(RemoveLeftoverSaveFiles(temp), 1);
    EXPECT_EQ(RemoveLeftoverSaveFiles(dir.filePath(QStringLiteral("none"))), 0);
}

// A save that starts removes what killed saves left in its temporary folder before it writes,
// so leftovers do not pile up until the next start; a file a running save holds stays.
TEST(FileReplace, ASaveRemovesLeftoverSaveFilesFirst)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    for (const char *name : { "~SMleft1.tmp", "~SMleft2.tmp", "~SMheld.tmp" })
        ASSERT_TRUE(test::writeAll(temp + QLatin1Char('/') + QString::fromLatin1(name), "x"));
    QFile held(temp + QStringLiteral("/~SMheld.tmp"));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    const QString target = dir.filePath(QStringLiteral("t.qv"));
    replaceFileThroughTemp("content", target, temp);
    EXPECT_EQ(test::readAll(target), QByteArray("content"));
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList({ QStringLiteral("~SMheld.tmp") }));
}

// A disk that fills up while the temporary file is written: the save fails with the reason,
// the project file keeps its old content and no temporary file is left.
TEST(FileReplace, AWriteErrorSurfacesAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.qv"));
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    replaceFileThroughTemp("old content", target, temp);
    TQNNativeXML doc;
    buildProject(doc, 500);
    const QByteArray large = doc.SaveToBytes(true);
    ASSERT_GT(large.size(), 20000);
    QString synchronous;
    Ended ended;
    {
        test::FileSizeLimit full(4096);
        synchronous = test::errorOf([&] { replaceFileThroughTemp(large, target, temp); });
        const QString now = test::errorOf([&] { SaveProjectNow(doc, target, true, temp); });
        EXPECT_FALSE(now.isEmpty());
        ASSERT_TRUE(TXMLSaveThread::Start(doc.DXGCItem(), target, recordInto(ended), temp));
        TXMLSaveThread::WaitForRunning();
    }
    EXPECT_TRUE(synchronous.startsWith(QStringLiteral("无法保存“%1”").arg(target)))
        << synchronous.toStdString();
    ASSERT_TRUE(waitFor([&] { return ended.count == 1; }));
    EXPECT_FALSE(ended.ok);
    EXPECT_EQ(ended.kind, ErrorKind::Io);
    EXPECT_EQ(test::readAll(target), QByteArray("old content"));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}
