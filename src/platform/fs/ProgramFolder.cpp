/*
 * Finds the program folder and turns names stored with Windows spelling into paths that exist
 * here. programFolder prefers the override set by setProgramFolder, then $JSS_HOME, then the
 * executable's folder. resolve walks a relative name one part at a time and swaps in the spelling
 * of an existing entry that differs only in letter case.
 */
#include "platform/fs/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace jss::fs {

namespace {
QString &overrideFolder()
{
    // Shared by programFolder and setProgramFolder; an empty value means no override is set.
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("JSS_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString fromStoredPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString resolve(const QString &base, const QString &relative)
{
    QString at = base;
    const QStringList parts = fromStoredPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Once a part is not an existing folder, every later part keeps its given spelling, since
    // there is nothing below it to list. Example: base "/opt/jss", relative "Data\清单库.mdb", and
    // only "data/" on disk. "Data" is missed, the listing gives "data", and "清单库.mdb" is then
    // matched inside "/opt/jss/data".
    bool exists = QFileInfo(at).isDir();
    for (const QString &part : parts) {
        QString next = part;
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QDir dir(at);
            // An exact spelling that exists wins. The folder is listed only on a miss, and the
            // first case-insensitive match in listing order is taken.
            if (!QFileInfo::exists(dir.filePath(part))) {
                const QStringList entries
                    = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString &e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        next = e;
                        break;
                    }
                }
            }
        }
        // Keeps a base of "/" or an empty base from gaining a doubled or leading separator.
        if (at.isEmpty() || at.endsWith(QLatin1Char('/')))
            at += next;
        else
            at += QLatin1Char('/') + next;
        exists = exists && QFileInfo(at).isDir();
    }
    return at;
}

QString programPath(const QString &relative)
{
    return resolve(programFolder(), relative);
}

bool fileExists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

} // namespace jss::fs
