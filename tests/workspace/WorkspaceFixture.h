#pragma once

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "sample/SampleProject.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/text/Gbk.h"
#include "services/data/DataModule.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/frame/TfrmMain.h"
#include "workspace/project/TfrmChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace jss::test {

// A throw-away program folder with an empty catalogue, a data module and scripted dialogs;
// the frame is made on demand over the folder's settings.
class WorkspaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        fs::setProgramFolder(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("工程文件/Temp"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
        runSql(path(QStringLiteral("Data/Manage.mdb")),
            readAll(dataPath(QStringLiteral("../../data/sql/manage.sql"))));
        // Every program folder has its unit list: without it the frame says so at start-up.
        if (!QFile::exists(path(QStringLiteral("单位.txt")))) {
            ASSERT_TRUE(writeAll(path(QStringLiteral("单位.txt")), QByteArray()));
        }
        m_dm = std::make_unique<TDM>();
        DM = m_dm.get();
        DecryptOnOpen = true;
        ChildCloseAccepted = true;
        CurGCID = 0;
    }

    void TearDown() override
    {
        m_frame.reset();
        GCDocument.reset();
        ForgetCurrentItems();
        DM = nullptr;
        m_dm.reset();
        fs::setProgramFolder(QString());
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Settings as "key=value" lines under their sections, in GBK.
    void writeSettings(const QString &text)
    {
        ASSERT_TRUE(writeAll(path(QStringLiteral("系统设置.ini")), gbk(text)));
    }

    TfrmMain &makeFrame()
    {
        if (!QFile::exists(path(QStringLiteral("系统设置.ini"))))
            writeSettings(QStringLiteral("[功能设置]\n每日提示=0\n"));
        m_frame = std::make_unique<TfrmMain>();
        return *m_frame;
    }

    // The sample project written to 工程文件/<name>.qv, enciphered or plain.
    QString writeProject(const QString &name = QStringLiteral("综合办公楼0001"), bool encrypted = true,
        const QString &storedPassword = QString())
    {
        TQNNativeXML doc;
        sample::BuildSampleProject(doc, name.left(name.size() - 4), name.right(4), storedPassword);
        const QString file = path(QStringLiteral("工程文件/") + name + QStringLiteral(".qv"));
        doc.SaveToFile(file, encrypted);
        return file;
    }

    // Opens a project in the frame and returns its window.
    TfrmChild *open(const QString &file)
    {
        if (!m_frame)
            makeFrame();
        if (!m_frame->OpenGC(file, 1))
            return nullptr;
        waitForFirstPage();
        return frmChild.data();
    }

    // The page of the first selection is built just after the window first shows.
    static void waitForFirstPage()
    {
        QElapsedTimer waited;
        waited.start();
        while (frmChild && frmChild->pageRefreshHeld() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QMdiSubWindow *subWindow() const
    {
        const QList<QMdiSubWindow *> list = m_frame->mdiArea()->subWindowList();
        return list.isEmpty() ? nullptr : list.constFirst();
    }

    // The plain text of a project file, deciphered.
    static QByteArray projectText(const QString &file) { return TQNNativeXML::ReadFileToStream(file, true); }

    ScriptedDialogs m_dialogs;
    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TfrmMain> m_frame;
};

} // namespace jss::test
