/*
 * Repairs the catalogue in two passes. leadRowsBack matches Manage rows to ".qv" files in the
 * project folder by name, ignoring letter case. For each row whose file is gone, it looks among
 * unclaimed files for exactly one whose header number, or the digits ending its name, equals the
 * row's GC_NO, and it rewrites the row's FilePath. mendNamesInside then reads the rename markers
 * in the temporary folder, completes GC_NA where the file rename had landed, and patches the name
 * inside the file. ReconcileCatalogue runs the passes in that order.
 */
#include "services/store/ReconcileCatalogue.h"

#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/util/FileNames.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"
#include "services/store/RenameProject.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace jss {

namespace {

struct Row
{
    qint64 id = 0;
    QString number;
    QString fileName;
};

struct Candidate
{
    QString fileName;
    QString number; // from the header; empty when it has none or cannot be read
    // Set when a row already names this file or is given it in this pass; a claimed file is never
    // offered to another row.
    bool claimed = false;
};

QString headerNumber(const QString &path)
{
    // A file that is not regular, or whose header fails to load, gives an empty number and falls
    // back to matching by its name.
    if (!fs::checkRegularFile(path))
        return {};
    try {
        TGCInfo header;
        LoadHeaderFromFile(header, path, EncryptProjectFiles);
        return header.GCBH();
    } catch (const Error &) {
        return {};
    }
}

bool matches(const Candidate &file, const QString &number)
{
    if (number.isEmpty())
        return false;
    if (!file.number.isEmpty())
        return file.number == number;
    // For example, number "0003" matches "Office00080003.qv", because the title ends in "0003".
    return ExtractFileTitle(file.fileName).endsWith(number);
}

// Renames that were changing the name inside a file when the program was killed (or whose
// change failed) left their marker: the name inside the file follows the row's GC_NA again.
// A kill between the file's rename and the row's left a row that leadRowsBack points at the
// renamed file while its GC_NA is the old name: the rename is finished then, so that the
// file's name, the row and the name inside agree on the new name.
// A marker stays while its file cannot be written, so the next start tries again.
void mendNamesInside(QStringList &failures)
{
    const QString temp = GetProjectTempPath();
    const QString prefix = QStringLiteral("rename-");
    const QString suffix = QStringLiteral(".pending");
    for (const QString &marker : QDir(temp).entryList({ prefix + QLatin1Char('*') + suffix }, QDir::Files)) {
        bool ok = false;
        // For "rename-42.pending" this takes 17 - 7 - 8 = 2 characters from position 7, giving
        // "42". A marker without a numeric middle goes straight to removal.
        const qint64 id
            = marker.mid(prefix.size(), marker.size() - prefix.size() - suffix.size()).toLongLong(&ok);
        if (ok) {
            QFile markerFile(temp + marker);
            // A marker that cannot be opened, or that does not start with "name=", gives an empty
            // name, so the GC_NA step below is skipped.
            const QString renamedTo
                = markerFile.open(QIODevice::ReadOnly) ? RenameMarkerName(markerFile.read(4096)) : QString();
            markerFile.close();
            jet::Query q(catalogueDatabase());
            q.setSql(QStringLiteral("Select GC_NA, GC_NO, FilePath from Manage Where GC_ID=")
                + QString::number(id));
            q.open();
            QString name = q.eof() ? QString() : q.fieldByName(QStringLiteral("GC_NA")).asString();
            const QString stored
                = q.eof() ? QString() : StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
            const QString number = q.eof() ? QString() : q.fieldByName(QStringLiteral("GC_NO")).asString();
            q.close();
            const QString file = stored.isEmpty() ? QString() : GetProjectPath() + stored;
            // GC_NA takes the marker's name only when the row's file already has the name
            // ProjectFilePath gives for that name and the row's number, compared without regard to
            // case. This means the file rename happened but the row's name did not follow.
            if (!renamedTo.isEmpty() && !stored.isEmpty() && name != renamedTo
                && stored.compare(StoredFileName(ProjectFilePath(number, renamedTo)), Qt::CaseInsensitive)
                    == 0) {
                catalogueDatabase().execute(QStringLiteral("Update Manage Set GC_NA=")
                    + jet::quotedSql(renamedTo) + QStringLiteral(" Where GC_ID=") + QString::number(id));
                name = renamedTo;
            }
            // A row that is gone (empty name) or a missing file leaves nothing to patch, and the
            // marker is then removed.
            if (!name.isEmpty() && fs::checkRegularFile(file)) {
                if (const Status patched = PatchProjectName(file, name); !patched) {
                    failures << patched.message();
                    // Skips the removal below, so the marker stays for the next start.
                    continue;
                }
            }
        }
        QFile::remove(temp + marker);
    }
}

Expected<int> leadRowsBack()
{
    try {
        const QString folder = GetProjectPath();
        // Names under the project folder, found without regard to letter case.
        QHash<QString, qsizetype> byLowerName;
        std::vector<Candidate> files;
        // Hidden files are listed too, so they can still be claimed or matched; only names ending
        // in ".qv" in any case are kept.
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (!name.endsWith(QLatin1String(".qv"), Qt::CaseInsensitive))
                continue;
            byLowerName.insert(name.toLower(), qsizetype(files.size()));
            files.push_back({ name, {}, false });
        }

        std::vector<Row> rows;
        {
            jet::Query q(catalogueDatabase());
            q.setSql(QStringLiteral("Select GC_ID, GC_NO, FilePath from Manage Order by GC_ID"));
            q.open();
            for (; !q.eof(); q.next())
                rows.push_back({ q.fieldByName(QStringLiteral("GC_ID")).asInteger(),
                    q.fieldByName(QStringLiteral("GC_NO")).asString(),
                    StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString()) });
        }

        std::vector<const Row *> missing;
        for (const Row &row : rows) {
            const auto found = byLowerName.constFind(row.fileName.toLower());
            if (found == byLowerName.constEnd())
                missing.push_back(&row);
            else
                files[size_t(*found)].claimed = true;
        }
        // When every row has its file, no header is read at all.
        if (missing.empty())
            return 0;

        for (Candidate &file : files)
            if (!file.claimed)
                file.number = headerNumber(folder + file.fileName);

        int mended = 0;
        for (const Row *row : missing) {
            Candidate *only = nullptr;
            int count = 0;
            for (Candidate &file : files) {
                if (!file.claimed && matches(file, row->number)) {
                    only = &file;
                    ++count;
                }
            }
            // No candidate, or more than one, leaves the row untouched.
            if (count != 1)
                continue;
            jet::Query q(catalogueDatabase());
            q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + QString::number(row->id));
            q.open();
            // A row deleted since the first read is skipped.
            if (q.eof())
                continue;
            q.edit();
            q.fieldByName(QStringLiteral("FilePath")).setAsString(only->fileName);
            q.post();
            // Claimed at once, so a later missing row with the same number cannot take the same
            // file.
            only->claimed = true;
            ++mended;
        }
        return mended;
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
}

} // namespace

Expected<int> ReconcileCatalogue()
{
    // The row pass runs first, so mendNamesInside compares marker names against FilePath values
    // that are already mended.
    const Expected<int> led = leadRowsBack();
    QStringList failures;
    try {
        mendNamesInside(failures);
    } catch (const Error &e) {
        failures << e.message();
    }
    // A failure of the row pass is returned in preference to marker failures, which are joined one
    // per line.
    if (!led)
        return led;
    if (!failures.isEmpty())
        return fail(ErrorKind::Io, failures.join(QLatin1Char('\n')));
    return led;
}

} // namespace jss
