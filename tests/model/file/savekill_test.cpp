#include "model/file/FileReplace.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "platform/crypto/AesContainer.h"

#include "KillAtRandom.h"
#include "ProjectFixture.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

using namespace jss;

namespace {

const char *childDirVariable = "JSS_SAVEKILL_DIR";
const char *childModeVariable = "JSS_SAVEKILL_DIRECT";

// The two projects the child alternates between; both sides build them the same way.
void buildVersion(TQNNativeXML &doc, int version)
{
    test::buildProject(
        doc, 300 + version, version == 0 ? QStringLiteral("甲工程") : QStringLiteral("乙工程"));
}

QByteArray storedVersion(int version)
{
    TQNNativeXML doc;
    buildVersion(doc, version);
    doc.setLayout(xml::XmlLayout::Readable);
    return doc.SaveToBytes(EncryptProjectFiles);
}

} // namespace

// Run by the test below in a child process of this same program: saves in the background
// over and over, alternating the two projects, until it is killed.
TEST(SaveKillChild, SavesUntilKilled)
{
    const QString folder = qEnvironmentVariable(childDirVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of SaveKill.FileIsAlwaysOneWholeProject";
    const QString target = QDir(folder).filePath(QStringLiteral("p.qv"));
    const QString temp = QDir(folder).filePath(QStringLiteral("Temp"));
    if (qEnvironmentVariableIsSet(childModeVariable)) {
        // The file layer alone, without serialising in between: nearly every moment of the
        // loop is inside a write, a sync or a rename.
        const QByteArray versions[2] = { storedVersion(0), storedVersion(1) };
        std::fputs("go\n", stdout);
        std::fflush(stdout);
        for (int v = 0;; v = 1 - v)
            replaceFileThroughTemp(versions[v], target, temp);
    }
    TQNNativeXML docs[2];
    buildVersion(docs[0], 0);
    buildVersion(docs[1], 1);
    int next = 0;
    QEventLoop loop;
    std::function<void()> saveNext = [&] {
        const int v = next;
        next = 1 - next;
        TXMLSaveThread::Start(
            docs[v].DXGCItem(), target, [&](const Status &) { saveNext(); }, temp);
    };
    saveNext();
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    loop.exec();
}

TEST(SaveKill, FileIsAlwaysOneWholeProject)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("p.qv"));
    const QByteArray versions[2] = { storedVersion(0), storedVersion(1) };
    ASSERT_NE(versions[0], versions[1]);
    ASSERT_TRUE(test::writeAll(target, versions[0]));

    int seen[2] = { 0, 0 };
    int interrupted = 0;
    constexpr int kills = 200;
    for (int i = 0; i < kills; ++i) {
        QList<QPair<QString, QString>> variables { { QString::fromLatin1(childDirVariable), dir.path() } };
        // Every other child writes through the file layer directly, the rest through
        // background saves.
        if (i % 2 == 1)
            variables.append({ QString::fromLatin1(childModeVariable), QStringLiteral("1") });
        // Killed only once saving has begun.
        ASSERT_NO_FATAL_FAILURE(
            test::killAtRandom(QStringLiteral("SaveKillChild.SavesUntilKilled"), variables, 150000));

        const QByteArray stored = test::readAll(target);
        const int which = stored == versions[0] ? 0 : stored == versions[1] ? 1 : -1;
        ASSERT_GE(which, 0) << "kill " << i << ": the project file is neither project (" << stored.size()
                            << " bytes)";
        ++seen[which];
        TQNNativeXML doc;
        ASSERT_NE(doc.LoadProject(TQNNativeXML::ReadFileToStream(target, true)), nullptr);
        // A temporary file left behind shows that the kill fell inside a write; the start-up
        // clean-up takes every one of them, since their owner is dead.
        const QString tempFolder = dir.filePath(QStringLiteral("Temp"));
        const qsizetype left = QDir(tempFolder).entryList(QDir::Files).size();
        interrupted += static_cast<int>(left);
        ASSERT_EQ(RemoveLeftoverSaveFiles(tempFolder), left);
        ASSERT_TRUE(QDir(tempFolder).entryList(QDir::Files).isEmpty());
    }
    std::printf("after %d kills: first project %d times, second %d times, %d writes cut short\n", kills,
        seen[0], seen[1], interrupted);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
