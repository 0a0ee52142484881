#include "TestSupport.h"

#include "StartUp.h"

#include "model/file/TQNNativeXML.h"
#include "sample/SampleProject.h"
#include "workspace/frame/TfrmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace jss;

namespace {

// Two copies of the program as two users or two sessions start them: each its own runtime
// folder (so the single-instance lock there never meets the other), on one program folder or
// on two that reach the same project.
class TwoCopiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *folder : { "home1", "home2", "run1", "run2", "shared" })
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromLatin1(folder)));
        // A runtime folder others can read is not taken as one.
        for (const char *runtime : { "run1", "run2" })
            ASSERT_TRUE(
                QFile::setPermissions(path(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const char *home : { "home1", "home2" })
            ASSERT_TRUE(test::writeAll(path(home) + QStringLiteral("/系统设置.ini"),
                test::gbk(QStringLiteral("[功能设置]\n每日提示=0\n[其他设置]\n自动保存时间间隔=0\n"))));
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A copy of the program on `home` with the runtime folder `runtime`, opening `project`.
    std::unique_ptr<QProcess> start(const char *home, const char *runtime, const QString &project = {})
    {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JSS_HOME"), path(home));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(runtime));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A copy that is killed leaves its memory to the system.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
        copy->setProcessEnvironment(env);
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments;
        if (!project.isEmpty())
            arguments << QStringLiteral("--open") << project;
        copy->start(
            qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/tests/app_copyhelper"), arguments);
        EXPECT_TRUE(copy->waitForStarted(10000)) << copy->errorString().toStdString();
        return copy;
    }

    // What the copy wrote until it said it runs, or until it ended.
    static QString untilRunning(QProcess &copy)
    {
        QString out;
        while (!out.contains(QStringLiteral("running\n")) && copy.state() == QProcess::Running
            && copy.waitForReadyRead(60000))
            out += QString::fromUtf8(copy.readAll());
        return out + QString::fromUtf8(copy.readAll());
    }

    // Lets a running copy end as a user closes it; what it wrote to the end.
    static QString closeAndRead(QProcess &copy)
    {
        copy.closeWriteChannel();
        EXPECT_TRUE(copy.waitForFinished(60000));
        return QString::fromUtf8(copy.readAll());
    }

    static void crash(QProcess &copy)
    {
        copy.kill();
        copy.waitForFinished(10000);
    }

    QTemporaryDir m_dir;
};

QString shown(const QString &message)
{
    return QStringLiteral("shown: ") + message.simplified();
}

} // namespace

TEST_F(TwoCopiesTest, ASecondCopyOnTheSameProgramFolderIsRefusedAndACrashedOneNeverBlocks)
{
    const auto first = start("home1", "run1");
    ASSERT_TRUE(untilRunning(*first).contains(QStringLiteral("running")));

    const auto second = start("home1", "run2");
    ASSERT_TRUE(second->waitForFinished(60000));
    const QString said = QString::fromUtf8(second->readAll());
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_FALSE(said.contains(QStringLiteral("running")));
    EXPECT_TRUE(said.contains(shown(programFolderInUseMessage(path("home1"))))) << said.toStdString();

    crash(*first);
    const auto third = start("home1", "run2");
    EXPECT_TRUE(untilRunning(*third).contains(QStringLiteral("running")));
    closeAndRead(*third);
    EXPECT_EQ(third->exitCode(), 0);
}

TEST_F(TwoCopiesTest, AProjectOpenInAnotherCopyIsRefusedUntilThatCopyEndsHoweverItEnds)
{
    // One project reached from two program folders (a shared folder).
    const QString project = path("shared") + QStringLiteral("/综合办公楼0001.qv");
    {
        TQNNativeXML doc;
        sample::BuildSampleProject(doc, QStringLiteral("综合办公楼"), QStringLiteral("0001"));
        doc.SaveToFile(project, true);
    }
    const auto first = start("home1", "run1", project);
    ASSERT_TRUE(untilRunning(*first).contains(QStringLiteral("opened=1")));

    const auto second = start("home2", "run2", project);
    const QString refused = untilRunning(*second) + closeAndRead(*second);
    EXPECT_TRUE(refused.contains(QStringLiteral("opened=0"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(shown(ProjectInUseMessage(project)))) << refused.toStdString();

    crash(*first);
    const auto third = start("home2", "run2", project);
    EXPECT_TRUE(untilRunning(*third).contains(QStringLiteral("opened=1")));
    closeAndRead(*third);
    // Closed as a user closes it, the copy leaves no lock file behind.
    EXPECT_FALSE(QFile::exists(ProjectLockFile(project)));
}
