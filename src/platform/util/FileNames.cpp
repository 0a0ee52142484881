/*
 * Splits paths at whichever of "/" or "\" comes last; ExtractFileBaseName gives the same as
 * ExtractFileTitle.
 */
#include "platform/util/FileNames.h"

#include "platform/fs/ProgramFolder.h"

#include <algorithm>

namespace jss {

namespace {

qsizetype nameStart(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // With no separator lastIndexOf gives -1, so the name starts at 0.
    return slash + 1;
}

} // namespace

QString RemoveFileExt(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot only in the folder part, as in "a.b/c", leaves the text unchanged.
    if (dot < nameStart(fileName))
        return fileName;
    return fileName.left(dot);
}

QString ExtractFileTitle(const QString &path)
{
    return RemoveFileExt(path.mid(nameStart(path)));
}

QString ExtractFileBaseName(const QString &path)
{
    return ExtractFileTitle(path);
}

QString GetExeFolder()
{
    QString folder = fs::programFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace jss
