#include "services/store/FinishInterrupted.h"

#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/util/FileNames.h"
#include "platform/zip/ZipArchive.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/NoReplaceRename.h"
#include "services/store/ProjectArchive.h"
#include "services/store/ProjectNames.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <vector>

namespace jss {

namespace {

struct Row
{
    qint64 id = 0;
    QString fileName;
};

struct Candidate
{
    QString fileName;
    bool claimed = false;
};

// A whole project file: its root and its project element are there.
bool isProjectFile(const QString &path)
{
    const Expected<QByteArray> stored = fs::readRegularFile(path, MaxProjectFileSize);
    if (!stored)
        return false;
    const QByteArray text = EncryptProjectFiles ? crypto::decryptOrPlain(*stored, ProjectFileKey) : *stored;
    const qsizetype root = ScanToElement(text, QStringLiteral("jsswj"));
    return root >= 0 && ScanToElement(QByteArrayView(text).sliced(root), QStringLiteral("dxgc")) >= 0;
}

bool rowExists(qint64 id)
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select GC_ID from Manage Where GC_ID=") + QString::number(id));
    q.open();
    return !q.eof();
}

// A delete puts the archive in the recycle area and lists it before it removes the file, and
// removes the row last: a row whose file is gone while an archive of that file is listed
// there was being deleted. The delete is finished, backup and all. An archive is named after
// the file's title followed by its own sequence number.
QStringList listedArchives()
{
    QStringList archives;
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select FileName from DeleteFile"));
    q.open();
    for (; !q.eof(); q.next())
        archives << StoredFileName(q.fieldByName(QStringLiteral("FileName")).asString());
    return archives;
}

// The recycle area holds an archive of the file: one named after its title followed by the
// archive's own sequence number.
bool hasRecycledArchive(const QStringList &archives, const QString &fileName)
{
    const QString title = ExtractFileTitle(fileName);
    return !title.isEmpty() && std::any_of(archives.begin(), archives.end(), [&](const QString &a) {
        const QString rest = ExtractFileTitle(a);
        if (!rest.startsWith(title, Qt::CaseInsensitive) || rest.size() == title.size())
            return false;
        const QStringView digits = QStringView(rest).sliced(title.size());
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })
            && fs::fileExists(GetRecyclePath() + a);
    });
}

int finishDeletes(const std::vector<Row> &missing)
{
    const QStringList archives = listedArchives();
    int finished = 0;
    for (const Row &row : missing) {
        if (!hasRecycledArchive(archives, row.fileName) || !rowExists(row.id))
            continue;
        catalogueDatabase().execute(
            QStringLiteral("Delete from Manage Where GC_ID=") + QString::number(row.id));
        QFile::remove(fs::resolve(GetBackupPath(), row.fileName));
        ++finished;
    }
    return finished;
}

// A rename changes the row before it renames the backup, and a delete removes the row
// before the backup: a backup that no row names is led to the one row with its number that
// lacks a backup, or goes when its project is in the recycle area. Anything else stays.
int mendBackups()
{
    QStringList rows;
    {
        jet::Query q(catalogueDatabase());
        q.setSql(QStringLiteral("Select FilePath from Manage"));
        q.open();
        for (; !q.eof(); q.next())
            rows << StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
    }
    const auto numberOf
        = [](const QString &name) { return ExtractFileTitle(name).mid(ProjectNamePrefix(name).size()); };
    const QString folder = GetBackupPath();
    const QStringList archives = listedArchives();
    int mended = 0;
    for (const QString &backup : QDir(folder).entryList({ QStringLiteral("*.qv") }, QDir::Files)) {
        if (rows.contains(backup, Qt::CaseInsensitive))
            continue;
        const QString number = numberOf(backup);
        if (number.isEmpty())
            continue;
        QStringList owners;
        for (const QString &row : rows)
            if (numberOf(row) == number && !fs::fileExists(fs::resolve(folder.chopped(1), row)))
                owners << row;
        if (owners.size() == 1) {
            if (renameNoReplace(folder + backup, folder + owners.constFirst()) == 0)
                ++mended;
        } else if (owners.isEmpty() && hasRecycledArchive(archives, backup)
            && QFile::remove(folder + backup)) {
            ++mended;
        }
    }
    return mended;
}

// A project file is renamed into place before its row is written: a complete project file
// that no row lists was being added, and gets its row. Its number is the one in its name.
int adoptUnlisted(const QString &folder, std::vector<Candidate> &files)
{
    int adopted = 0;
    for (Candidate &file : files) {
        if (file.claimed)
            continue;
        const QString path = folder + file.fileName;
        if (!isProjectFile(path))
            continue; // not a project file: nothing is guessed
        TGCInfo header;
        try {
            LoadHeaderFromFile(header, path, EncryptProjectFiles);
            (void)header.CreateDate();
            (void)header.LastUseDate();
        } catch (const Error &) {
            continue; // not a project file: nothing is guessed
        }
        const QString title = ExtractFileTitle(file.fileName);
        const QString number = title.mid(ProjectNamePrefix(file.fileName).size());
        if (!number.isEmpty())
            header.SetGCBH(number);
        WriteManageRow(header, path, false);
        file.claimed = true;
        ++adopted;
    }
    return adopted;
}

// An archive is renamed into the recycle area before its DeleteFile row is written, and the
// project file is removed only after that: an archive no row lists belongs to a delete that
// had not begun to remove anything, and goes.
int removeUnlistedArchives()
{
    const QString recycle = GetRecyclePath();
    QSet<QString> listed;
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select FileName from DeleteFile"));
    q.open();
    for (; !q.eof(); q.next())
        listed.insert(StoredFileName(q.fieldByName(QStringLiteral("FileName")).asString()).toLower());
    int removed = 0;
    for (const QString &name : QDir(recycle).entryList({ QStringLiteral("*.zqv") }, QDir::Files))
        if (!listed.contains(name.toLower()) && QFile::remove(recycle + name))
            ++removed;
    return removed;
}

// A restore from the recycle area writes the project file and its row before it removes the
// archive and its DeleteFile row; a backup restore archives the file before the backup
// replaces it. An archive whose project file is listed unchanged is therefore left over
// from one of them and goes, its row first. Only files of the archive's project name are
// compared.
int removeRedundantArchives()
{
    struct Archive
    {
        qint64 id;
        QString path;
    };
    std::vector<Archive> archives;
    {
        jet::Query q(catalogueDatabase());
        q.setSql(QStringLiteral("Select GC_ID, FileName from DeleteFile"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString path
                = GetRecyclePath() + StoredFileName(q.fieldByName(QStringLiteral("FileName")).asString());
            if (fs::fileExists(path))
                archives.push_back({ q.fieldByName(QStringLiteral("GC_ID")).asInteger(), path });
        }
    }
    if (archives.empty())
        return 0;
    QStringList files;
    {
        jet::Query q(catalogueDatabase());
        q.setSql(QStringLiteral("Select FilePath from Manage"));
        q.open();
        for (; !q.eof(); q.next())
            files << GetProjectPath() + StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
    }
    int removed = 0;
    for (const Archive &archive : archives) {
        const QString prefix = ProjectNamePrefix(archive.path);
        const bool redundant = std::any_of(files.begin(), files.end(), [&](const QString &file) {
            return ProjectNamePrefix(file).compare(prefix, Qt::CaseInsensitive) == 0 && fs::fileExists(file)
                && zip::firstEntryEquals(archive.path, file);
        });
        if (!redundant)
            continue;
        catalogueDatabase().execute(
            QStringLiteral("Delete from DeleteFile Where GC_ID=") + QString::number(archive.id));
        QFile::remove(archive.path);
        ++removed;
    }
    return removed;
}

} // namespace

Expected<int> FinishInterruptedChanges()
{
    try {
        const QString folder = GetProjectPath();
        std::vector<Candidate> files;
        QHash<QString, qsizetype> byLowerName;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (!name.endsWith(QLatin1String(".qv"), Qt::CaseInsensitive))
                continue;
            byLowerName.insert(name.toLower(), qsizetype(files.size()));
            files.push_back({ name, false });
        }
        std::vector<Row> missing;
        {
            jet::Query q(catalogueDatabase());
            q.setSql(QStringLiteral("Select GC_ID, FilePath from Manage Order by GC_ID"));
            q.open();
            for (; !q.eof(); q.next()) {
                const Row row { q.fieldByName(QStringLiteral("GC_ID")).asInteger(),
                    StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString()) };
                const auto found = byLowerName.constFind(row.fileName.toLower());
                if (found == byLowerName.constEnd())
                    missing.push_back(row);
                else
                    files[size_t(*found)].claimed = true;
            }
        }
        const int finished = finishDeletes(missing) + adoptUnlisted(folder, files) + mendBackups();
        return finished + removeUnlistedArchives() + removeRedundantArchives();
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
}

} // namespace jss
