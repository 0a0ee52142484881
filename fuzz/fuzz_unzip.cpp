#include "platform/zip/ZipArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

// Any bytes as an archive: the reader either writes the first entry's bytes to the one file
// named for it or fails, and nothing else appears in the folder.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    static QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zqv"));
    const QString target = dir.filePath(QStringLiteral("t.qv"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    (void)jss::zip::entryCount(archive);
    (void)jss::zip::firstEntryName(archive);
    const qint64 cap = 1 << 20;
    const jss::Status r = jss::zip::extractFirstEntry(archive, target, cap);
    const QFileInfo out(target);
    if (r.ok() != out.exists() || (r.ok() && out.size() > cap))
        std::abort();
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()
        != (r.ok() ? 2 : 1))
        std::abort();
    QFile::remove(target);
    return 0;
}
