#include "services/store/StagingTidy.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/fs/SafeWrite.h"
#include "services/store/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace jss {

namespace {

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QStringList fixedFolders()
{
    return { GetAppPath(), GetDataPath(), GetProjectPath(), GetProjectTempPath(), GetBackupPath(),
        GetRecyclePath(), GetReportPath(), GetReportFilePath(), GetReportBackupPath(),
        fs::programPath(QStringLiteral("Excel")) };
}

bool alwaysVisited(const QString &folder)
{
    const QString f = cleanFolder(folder);
    for (const QString &known : fixedFolders())
        if (cleanFolder(known) == f)
            return true;
    // Each project's workbooks have a folder of their own under Excel.
    return QFileInfo(f).absolutePath() == cleanFolder(fs::programPath(QStringLiteral("Excel")));
}

// The record, open and held under its lock (two running copies share it) for as long as this
// lives; not open when it cannot be (or, without `create`, does not exist).
class HeldRecord
{
public:
    explicit HeldRecord(bool create)
    {
        if (create && !ForceDirs(GetProjectTempPath()))
            return;
        const QByteArray path = QFile::encodeName(stagingRecordFile());
        m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~HeldRecord()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldRecord(const HeldRecord &) = delete;
    HeldRecord &operator=(const HeldRecord &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    QStringList folders() const
    {
        QByteArray bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
            at += n;
        }
        QStringList out;
        for (const QByteArray &line : bytes.split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line);
        return out;
    }

    // The line reaches the disk before the staging file it announces is made.
    void append(const QString &folder)
    {
        QByteArray line = folder.toUtf8() + '\n';
        const off_t end = ::lseek(m_fd, 0, SEEK_END);
        // A line cut short by a kill stays a line of its own.
        char last = '\n';
        if (end > 0 && ::pread(m_fd, &last, 1, end - 1) == 1 && last != '\n')
            line.prepend('\n');
        if (end >= 0
            && ::pwrite(m_fd, line.constData(), static_cast<size_t>(line.size()), end) == line.size())
            ::fdatasync(m_fd);
    }

    void rewrite(const QStringList &folders)
    {
        QByteArray bytes;
        for (const QString &f : folders)
            bytes += f.toUtf8() + '\n';
        if (::ftruncate(m_fd, 0) == 0
            && ::pwrite(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) >= 0)
            ::fdatasync(m_fd);
    }

private:
    int m_fd = -1;
};

void recordFolder(const QString &folder)
{
    if (alwaysVisited(folder))
        return;
    const QString f = cleanFolder(folder);
    // A folder name holding a line break cannot be a line of the list.
    if (f.contains(QLatin1Char('\n')))
        return;
    static std::mutex writers;
    const std::lock_guard lock(writers);
    HeldRecord record(true);
    if (record.isOpen() && !record.folders().contains(f))
        record.append(f);
}

} // namespace

QString stagingRecordFile()
{
    return GetProjectTempPath() + QStringLiteral("StagingFolders.txt");
}

void RecordStagingFolders()
{
    fs::setStagingFolderRecorder(recordFolder);
}

int RemoveLeftoverStagingFiles()
{
    QStringList folders = fixedFolders();
    const QString excel = fs::programPath(QStringLiteral("Excel"));
    for (const QString &project : QDir(excel).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        folders << QDir(excel).filePath(project);
    {
        // Folders gone since are dropped from the list; the others stay, as another running
        // copy may hold a staging file there that it recorded before.
        HeldRecord record(false);
        if (record.isOpen()) {
            const QStringList recorded = record.folders();
            QStringList kept;
            for (const QString &f : recorded)
                if (QFileInfo(f).isDir() && !kept.contains(f))
                    kept << f;
            if (kept != recorded)
                record.rewrite(kept);
            folders << kept;
        }
    }
    folders.removeDuplicates();
    int removed = 0;
    for (const QString &folder : folders)
        removed += fs::removeLeftoverStagingFiles(folder);
    return removed;
}

} // namespace jss
