/*
 * Moves project files into the recycle folder as single-entry ".zqv" archives, each listed in
 * DeleteFile. ArchiveToRecycleArea stages the zip under a unique temporary name in that folder and
 * compares it with the source. It then renames the zip without replacing to a free name from
 * RecycleFileName, and only then adds the DeleteFile row; each failing step removes what the
 * earlier steps made. RecycleProjectFile then deletes the project file through the function set by
 * setRecycleRemoveFile, and undoes the row and archive when that fails.
 */
#include "services/store/RecycleArea.h"

#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/util/FileNames.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/InternalFileFailure.h"
#include "services/store/NoReplaceRename.h"
#include "services/store/ProjectNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace jss {

namespace {

qint64 highestDeleteKey()
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select Max(GC_ID) AS ID from DeleteFile"));
    q.open();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

QString archiveName(const QString &folder, const QString &title, qint64 number)
{
    return folder + title + FormatProjectNumber(number) + QStringLiteral(".zqv");
}

// Another spelling of the name in another letter case is the same archive to the program.
bool taken(const QString &folder, const QString &name)
{
    return QFileInfo::exists(fs::resolve(folder, name));
}

Failure failed(const QString &message, ErrorKind kind = ErrorKind::Io)
{
    return fail(kind, message);
}

std::function<bool(const QString &)> &removeFile()
{
    // A function-local static shared by every call; while it is empty, removeProjectFile uses
    // QFile::remove.
    static std::function<bool(const QString &)> remove;
    return remove;
}

bool removeProjectFile(const QString &path)
{
    return removeFile() ? removeFile()(path) : QFile::remove(path);
}

// The project's name for the recycle list: from its header, or, for a file whose header
// cannot be read, from its file name.
QString projectName(const QString &projectFile)
{
    try {
        TGCInfo header;
        LoadHeaderFromFile(header, projectFile, EncryptProjectFiles);
        if (!header.GCMC().isEmpty())
            return header.GCMC();
    } catch (const Error &) {
    }
    // Also reached when the header loads but holds an empty name.
    return ProjectNamePrefix(projectFile);
}

} // namespace

QString RecycleFileName(const QString &projectFile)
{
    const QString folder = GetRecyclePath();
    const QString title = ExtractFileTitle(projectFile);
    // A damaged table may hold any key: the sequence starts at 1 and never wraps round.
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    // Negative keys count as 0, so numbering starts at 1. For example, a highest key of 12 tries
    // "Title0013.zqv" first, then 0014 if that name is taken.
    const qint64 highest = std::max<qint64>(highestDeleteKey(), 0);
    // Adding 1 to the largest value would overflow, so that value is tried as it stands.
    qint64 number = highest == kLast ? kLast : highest + 1;
    while (taken(folder, StoredFileName(archiveName(folder, title, number)))) {
        if (number == kLast)
            throw Error(QStringLiteral("回收站中已没有可用的存档名称：“%1”").arg(folder));
        ++number;
    }
    return archiveName(folder, title, number);
}

void setRecycleRemoveFile(std::function<bool(const QString &path)> remove)
{
    removeFile() = std::move(remove);
}

Expected<QString> RecycleProjectFile(const QString &projectFile)
{
    const Expected<QString> archived = ArchiveToRecycleArea(projectFile);
    if (!archived)
        return archived;
    if (!removeProjectFile(projectFile)) {
        // Undone in the order that never leaves a row without its archive.
        try {
            catalogueDatabase().execute(QStringLiteral("Delete from DeleteFile Where FileName=")
                + jet::quotedSql(StoredFileName(*archived)));
            // The row goes before the archive: if deleting the row throws, the archive stays along
            // with the row that lists it.
            QFile::remove(*archived);
        } catch (const Error &) {
        }
        return failed(QStringLiteral("无法删除文件“%1”。").arg(projectFile));
    }
    return archived;
}

Expected<QString> ArchiveToRecycleArea(const QString &projectFile)
{
    if (Status regular = fs::checkRegularFile(projectFile); !regular)
        return regular.failure();
    const QString folder = GetRecyclePath();
    if (!ForceDirs(folder))
        return failed(QStringLiteral("无法创建回收站文件夹“%1”。").arg(folder));

    QString staged;
    {
        // Staged inside the recycle folder, so the later rename stays within one folder.
        QTemporaryFile temp(folder + QStringLiteral(".~zqvXXXXXX"));
        if (!temp.open())
            return failed(
                QStringLiteral("无法写入文件夹“%1”：%2").arg(folder, systemErrorText(temp.errorString())));
        // Only the unique name is kept: QTemporaryFile removes its file by default when it leaves
        // this block, and the zip is then written under that name.
        staged = temp.fileName();
    }
    if (const Status zipped = zip::writeSingleEntry(projectFile, staged, StoredFileName(projectFile));
        !zipped) {
        QFile::remove(staged);
        return aboutUserFile(zipped.failure(), staged,
            QStringLiteral("无法把工程文件“%1”存入回收站").arg(QDir::toNativeSeparators(projectFile)));
    }
    // Reading the archive back makes sure its entry matches the source before anything depends on
    // it.
    if (!zip::firstEntryEquals(staged, projectFile)) {
        QFile::remove(staged);
        return failed(QStringLiteral("工程文件“%1”的存档校验失败。").arg(projectFile));
    }

    QString archivePath;
    try {
        // A name taken between the look-up and the rename moves the number on again.
        for (int attempt = 0;; ++attempt) {
            archivePath = RecycleFileName(projectFile);
            // renameNoReplace returns an errno value. EEXIST means the name was taken meanwhile,
            // so a new name is fetched; any other error, or a 101st collision, gives up.
            const int error = renameNoReplace(staged, archivePath);
            if (error == 0)
                break;
            if (error != EEXIST || attempt == 100)
                throw Error(QStringLiteral("无法写入文件“%1”：%2").arg(archivePath, systemErrorText(error)));
        }
    } catch (const Error &e) {
        QFile::remove(staged);
        return failed(e.message());
    }

    try {
        jet::Query q(catalogueDatabase());
        // The filter serves only to open the table for appending; GC_ID is not set here.
        q.setSql(QStringLiteral("Select * from DeleteFile Where GC_ID=0"));
        q.open();
        q.append();
        q.fieldByName(QStringLiteral("GC_NA")).setAsString(projectName(projectFile));
        q.fieldByName(QStringLiteral("DeleteDate")).setAsDateTime(QDateTime::currentDateTime());
        q.fieldByName(QStringLiteral("FileName")).setAsString(StoredFileName(archivePath));
        q.post();
    } catch (const Error &e) {
        // An archive without its row would be unlisted, so it is removed.
        QFile::remove(archivePath);
        return failed(e.message());
    }
    return archivePath;
}

} // namespace jss
