#pragma once

#include "services/project/ProjectFixture.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "platform/zip/ZipArchive.h"
#include "services/config/TSysConfig.h"
#include "services/store/Folders.h"
#include "workspace/ProjectHost.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace jss::test {

// The frame as the catalogue sees it: records what it was asked, opens by loading the file.
class FakeHost : public ProjectHost
{
public:
    QWidget *hostWindow() override { return nullptr; }
    bool closeProjects() override
    {
        ++closes;
        return allowClose;
    }
    bool openProject(const QString &file, const QString &catalogueId) override
    {
        opened << file + QLatin1Char('#') + catalogueId;
        backupExistedAtOpen = QFileInfo::exists(GetBackupPath() + QFileInfo(file).fileName());
        return openSucceeds;
    }
    TDXGCItem *loadProjectFile(const QString &file, TQNNativeXML &document) override
    {
        loaded << file;
        if (!loadSucceeds)
            return nullptr;
        return document.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    }
    bool askNewPassword(QString &stored) override
    {
        if (password.isEmpty())
            return false;
        stored = password;
        return true;
    }
    QString currentProjectFile() const override { return {}; }
    void ShowStatus(const QString &text) override { statuses << text; }

    bool allowClose = true;
    bool openSucceeds = true;
    bool loadSucceeds = true;
    bool backupExistedAtOpen = false;
    QString password;
    int closes = 0;
    QStringList opened;
    QStringList loaded;
    QStringList statuses;
};

// A program folder with the catalogue, the overview template and the settings, and helpers
// that add catalogued projects as the manager lists them.
class CatalogueFixture : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // Every program folder has its unit list: without it the frame says so at start-up.
        if (!QFile::exists(appPath(QStringLiteral("单位.txt")))) {
            ASSERT_TRUE(test::writeAll(appPath(QStringLiteral("单位.txt")), QByteArray()));
        }
        config = std::make_unique<TSysConfig>(appPath(QStringLiteral("系统设置.ini")));
        SysConfig = config.get();
    }
    void TearDown() override
    {
        SysConfig = nullptr;
        config.reset();
        LibraryFixture::TearDown();
    }

    // A project file (enciphered, as saved) with its catalogue row; returns the key.
    qint64 addProject(const QString &name, const QString &number, const QString &group = {})
    {
        const QString file = name + number + QStringLiteral(".qv");
        writeProject(projectPath(file), name, number, true);
        const qint64 id = addRow(name, number, file);
        if (!group.isEmpty())
            DM->ddManage.execute(
                QStringLiteral("Update Manage Set xGroup='%1' Where GC_ID=%2").arg(group).arg(id));
        return id;
    }

    // A folder the store needs, blocked by a file of that name.
    void blockFolder(const QString &relative)
    {
        QDir(appPath(relative)).removeRecursively();
        ASSERT_TRUE(writeAll(appPath(relative), "not a folder"));
    }

    QString fileName(qint64 id) { return rowValue(QStringLiteral("Manage"), id, QStringLiteral("FilePath")); }

    std::unique_ptr<TSysConfig> config;
};

} // namespace jss::test
