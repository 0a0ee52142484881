#include "model/file/FileReplace.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/crypto/AesContainer.h"

#include "ProjectFixture.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace jss;
using jss::test::buildProject;

namespace {

struct Ended
{
    int count = 0;
    bool ok = false;
    QString error;
    bool onGuiThread = false;
};

TXMLSaveThread::EndHandler recordInto(Ended &e)
{
    return [&e](bool ok, const QString &error) {
        ++e.count;
        e.ok = ok;
        e.error = error;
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
        EXPECT_TRUE(ended.ok);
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
