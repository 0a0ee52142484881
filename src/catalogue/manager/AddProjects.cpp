/*
 * Brings an outside project file into the catalogue under the next project number. addProject
 * checks the name and source, works out the target path and whether it would replace a stored file
 * (asking through the request's callback), then writes the bytes to a temporary file by unzipping
 * or copying. It checks that file by fully loading it and reading its header dates, and only then
 * moves it into place and edits the Manage table. A failure from staging through the move removes
 * the temporary file. restoreArchive, importProject and copyProject differ only in the AddRequest
 * they fill: source kind, name part and header changes.
 */
#include "catalogue/manager/AddProjects.h"

#include "catalogue/manager/CatalogueStore.h"
#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/util/FileNames.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/InternalFileFailure.h"
#include "services/store/NoReplaceRename.h"
#include "services/store/ProjectNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace jss::catalogue {

namespace {

QString folderPart(const QString &folder)
{
    // Drops one trailing slash, so "D:/gc/" becomes "D:/gc"; a folder without one comes back
    // unchanged.
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

// A name in the temporary folder for the new file's bytes: a run killed half-way leaves its
// leftovers where the start-up clean-up looks, never a stray file among the projects.
Expected<QString> stagingFile()
{
    try {
        return NewTempFileName();
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
}

Status moveInPlace(const QString &staged, const QString &target, bool replace)
{
    // std::rename may overwrite the target, which the user has already agreed to; on failure errno
    // holds the cause.
    if (replace) {
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) == 0) {
            syncMove(staged, target);
            return {};
        }
        return fail(
            ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, systemErrorText(errno)));
    }
    // Without consent the move must not overwrite: renameNoReplace returns an error number (0 on
    // success), and EEXIST becomes Exists so a file that appeared after the check is kept.
    const int error = renameNoReplace(staged, target);
    if (error == 0)
        return {};
    if (error == EEXIST)
        return fail(ErrorKind::Exists, QStringLiteral("文件“%1”已经存在。").arg(target));
    return fail(ErrorKind::Io, QStringLiteral("无法写入文件“%1”：%2").arg(target, systemErrorText(error)));
}

QDateTime today()
{
    // Midnight of the current day, so an imported project's last-use date carries no time of day.
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

} // namespace

QString nextProjectNumber()
{
    // A highest number of 41 gives 42 to FormatProjectNumber; a value that does not convert reads
    // as 0, giving 1.
    return FormatProjectNumber(MaxProjectNumber().toLongLong() + 1);
}

Status checkProjectFile(const QString &file, const QString &shownName)
{
    QByteArray text;
    try {
        text = TQNNativeXML::ReadFileToStream(file, EncryptProjectFiles);
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
    const qsizetype root = ScanToElement(text, QStringLiteral("jsswj"));
    // The project item is looked for only from the root element onward; both must be present.
    if (root < 0 || ScanToElement(QByteArrayView(text).sliced(root), QStringLiteral("dxgc")) < 0)
        return fail(ErrorKind::Damaged, QStringLiteral("文件“%1”不是工程文件。").arg(shownName));
    // A file cut short still has a readable header: only reading all of it, as opening does,
    // tells a project that will open from one that will not.
    TQNNativeXML document;
    try {
        (void)document.LoadProject(text);
    } catch (const Error &e) {
        return fail(ErrorKind::Damaged, QStringLiteral("无法打开工程，%1").arg(e.message()));
    } catch (const std::bad_alloc &) {
        return fail(
            ErrorKind::Damaged, QStringLiteral("无法打开工程，文件已损坏，读取它所需的内存超出了可用内存。"));
    }
    return {};
}

Expected<AddedProject> addProject(const AddRequest &request)
{
    if (!IsValidProjectName(request.namePart))
        return fail(ErrorKind::Invalid, InvalidProjectNameMessage);
    if (!fs::fileExists(request.source))
        return fail(ErrorKind::NotFound, QStringLiteral("文件“%1”不存在。").arg(request.source));

    if (!ForceDirs(GetProjectPath()))
        return fail(ErrorKind::Io, QStringLiteral("无法创建文件夹“%1”。").arg(GetProjectPath()));
    const QString number = nextProjectNumber();
    QString target = ProjectFilePath(number, request.namePart);
    // The stored form of the target name, resolved in the project folder, finds a file the new one
    // would replace.
    const QString existing = fs::resolve(folderPart(GetProjectPath()), StoredFileName(target));
    const bool replace = fs::fileExists(existing);
    if (replace) {
        // With no callback the answer counts as no; Cancelled carries an empty message.
        if (!request.askOverwrite || !request.askOverwrite(existing))
            return fail(ErrorKind::Cancelled, QString());
        // The replacement goes to exactly the existing file's path.
        target = existing;
    }

    const Expected<QString> staged = stagingFile();
    if (!staged)
        return staged.failure();
    // Every early return after staging goes through this, so the temporary file is never left
    // behind.
    const auto discard = [&](const Failure &f) -> Expected<AddedProject> {
        QFile::remove(*staged);
        return f;
    };
    const Status written = request.kind == SourceKind::Archive ? unzipFirstEntry(request.source, *staged)
                                                               : copyProjectFile(request.source, *staged);
    if (!written)
        return discard(aboutUserFile(written.failure(), *staged,
            QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(target))));
    // Messages name the user's source file, not the temporary one.
    if (const Status checked = checkProjectFile(*staged, request.source); !checked)
        return discard(checked.failure());

    TGCInfo header;
    try {
        LoadHeaderFromFile(header, *staged, EncryptProjectFiles);
        // The row takes both dates: a header whose dates cannot be read stops here, before
        // anything is in place.
        (void)header.CreateDate();
        (void)header.LastUseDate();
    } catch (const Error &e) {
        return discard(aboutUserFile(fail(ErrorKind::Damaged, e.message()), *staged,
            QStringLiteral("文件“%1”不是有效的工程文件").arg(QDir::toNativeSeparators(request.source))));
    }
    // Up to here nothing in the project folder or catalogue has changed.
    if (const Status moved = moveInPlace(*staged, target, replace); !moved)
        return discard(moved.failure());

    // The id stays 0 until WriteManageRow returns one.
    AddedProject added { target, 0 };
    try {
        // The replaced file's old rows go first, so its path does not end up with two rows.
        if (replace)
            catalogueDatabase().execute(QStringLiteral("Delete from Manage Where FilePath=")
                + jet::quotedSql(StoredFileName(target)));
        if (request.adjustHeader)
            request.adjustHeader(header, number);
        added.id = WriteManageRow(header, target, false);
    } catch (const Error &e) {
        // The file is already in place here, so it is not removed.
        return fail(ErrorKind::Io, e.message());
    }
    return added;
}

Expected<AddedProject> restoreArchive(
    const QString &archive, const std::function<bool(const QString &existingFile)> &askOverwrite)
{
    AddRequest r;
    r.source = archive;
    r.kind = SourceKind::Archive;
    r.namePart = ProjectNamePrefix(archive);
    // A restored archive keeps its header's name and dates; only the number changes.
    r.adjustHeader = [](TGCInfoView &header, const QString &number) { header.SetGCBH(number); };
    r.askOverwrite = askOverwrite;
    return addProject(r);
}

Expected<AddedProject> importProject(
    const QString &source, const std::function<bool(const QString &existingFile)> &askOverwrite)
{
    AddRequest r;
    r.source = source;
    // A ".zqv" ending, in any letter case, marks an archive; anything else is copied as a project
    // file.
    r.kind = source.endsWith(QStringLiteral(".zqv"), Qt::CaseInsensitive) ? SourceKind::Archive
                                                                          : SourceKind::ProjectFile;
    r.namePart = ProjectNamePrefix(source);
    // The title is taken from the source path once, when the lambda is made.
    r.adjustHeader = [title = ExtractFileTitle(source)](TGCInfoView &header, const QString &number) {
        header.SetGCBH(number);
        header.SetGCMC(title);
        header.SetLastUseDate(today());
    };
    r.askOverwrite = askOverwrite;
    return addProject(r);
}

Expected<AddedProject> copyProject(const QString &source, const QString &newName,
    const std::function<bool(const QString &existingFile)> &askOverwrite)
{
    AddRequest r;
    r.source = source;
    r.kind = SourceKind::ProjectFile;
    r.namePart = newName;
    r.adjustHeader = [newName](TGCInfoView &header, const QString &number) {
        header.SetGCMC(newName);
        header.SetGCBH(number);
    };
    r.askOverwrite = askOverwrite;
    return addProject(r);
}

} // namespace jss::catalogue
