/*
 * Walks a folder, depth first when recursive, comparing each entry's extension with that of a
 * sample name and appending matches to the caller's list; a set of canonical paths shared through
 * the recursion stops it from entering a folder twice.
 */
#include "platform/util/FindFiles.h"

#include "platform/util/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace jss {

namespace {

QString extensionOf(const QString &name)
{
    const QString title = ExtractFileTitle(name);
    const QString bare = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // The title is the bare name without its extension, so what follows it is the extension with
    // its dot: "a.txt" gives ".txt", and "a" gives "".
    return bare.mid(title.size());
}

QString withoutTrailingSeparator(QString folder)
{
    // A lone "/" stays, so the root is not emptied.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

void findIn(const QString &folder, const QString &extension, QStringList &list, bool recursive, bool withPath,
    QSet<QString> &visited)
{
    // A link back to a folder above would otherwise recurse for ever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder whose canonical path is empty, such as one that does not exist, is skipped.
    if (recursive && (canonical.isEmpty() || visited.contains(canonical)))
        return;
    visited.insert(canonical);

    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (recursive && entry.isDir()) {
            findIn(withoutTrailingSeparator(folder) + u'/' + name, extension, list, recursive, withPath,
                visited);
            continue;
        }
        if (extensionOf(name).compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        list.append(withPath ? folder + u'/' + name : RemoveFileExt(name));
    }
}

} // namespace

void FindFiles(
    const QString &folder, const QString &sampleName, QStringList &list, bool recursive, bool withPath)
{
    QSet<QString> visited;
    findIn(folder, extensionOf(sampleName), list, recursive, withPath, visited);
}

} // namespace jss
