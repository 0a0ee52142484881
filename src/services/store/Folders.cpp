/*
 * Builds the fixed folder paths under the program folder, each through folder(), which ensures a
 * trailing slash. ForceDirs creates a folder on disk. NewTempFileName first makes sure the project
 * temp folder exists, then takes a fresh name in it from QTemporaryFile.
 */
#include "services/store/Folders.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace jss {

namespace {

QString folder(const QString &relative)
{
    // An empty relative path means the program folder itself, which is what GetAppPath asks for.
    QString path = relative.isEmpty() ? fs::programFolder() : fs::programPath(relative);
    // For example, "工程文件" comes back as ".../工程文件/", and a path that already ends in a slash is
    // left as it is.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString GetAppPath()
{
    return folder({});
}

QString GetDataPath()
{
    return folder(QStringLiteral("Data"));
}

QString GetLibraryPath()
{
    return folder(QStringLiteral("data"));
}

QString GetProjectPath()
{
    return folder(QStringLiteral("工程文件"));
}

QString GetBackupPath()
{
    return folder(QStringLiteral("工程文件/备份文件"));
}

QString GetRecyclePath()
{
    return folder(QStringLiteral("工程文件/删除文件"));
}

QString GetProjectTempPath()
{
    return folder(QStringLiteral("工程文件/Temp"));
}

QString GetReportPath()
{
    return folder(QStringLiteral("报表"));
}

QString GetReportFilePath()
{
    return folder(QStringLiteral("报表/报表文件"));
}

QString GetReportBackupPath()
{
    return folder(QStringLiteral("报表/备份"));
}

bool ForceDirs(const QString &folder)
{
    // An empty stored path gives false without touching the disk.
    const QString path = fs::fromStoredPath(folder);
    if (path.isEmpty())
        return false;
    // The result of mkpath is ignored and the isDir check decides, so an existing folder counts as
    // success and a file at that path as failure.
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

QString NewTempFileName()
{
    const QString temp = GetProjectTempPath();
    if (!ForceDirs(temp))
        throw Error(QStringLiteral("无法创建文件夹“%1”。").arg(temp));
    // QTemporaryFile replaces the XXXXXX with random characters and creates the file, so the name
    // is free at the moment it is taken.
    QTemporaryFile file(temp + QStringLiteral("~SMXXXXXX.tmp"));
    if (!file.open())
        throw Error(QStringLiteral("无法在文件夹“%1”中创建临时文件：%2")
                        .arg(temp, systemErrorText(file.errorString())));
    // The name stays free once the file is gone again: the random part is not reused.
    return file.fileName();
}

} // namespace jss
