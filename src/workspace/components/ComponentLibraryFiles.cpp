/*
 * Finds component library files under a folder and looks up a library's path by its name.
 */
#include "workspace/components/ComponentLibraryFiles.h"

#include "platform/util/FindFiles.h"
#include "services/store/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace jss {

QList<ComponentLibraryFile> FindComponentLibraries(const QString &folder)
{
    QStringList paths;
    // An empty folder means the program's library path.
    FindFiles(folder.isEmpty() ? GetLibraryPath() : folder, QStringLiteral("x.gjk"), paths, true, true);
    QList<ComponentLibraryFile> out;
    for (const QString &path : paths)
        out.append({ QFileInfo(path).completeBaseName(), QDir::cleanPath(path) });
    return out;
}

QString ComponentLibraryPath(const QList<ComponentLibraryFile> &libraries, const QString &name)
{
    for (const ComponentLibraryFile &f : libraries)
        if (f.name == name)
            return f.path;
    // An exact name match wins over a case-insensitive one; when nothing matches, the path is
    // empty.
    for (const ComponentLibraryFile &f : libraries)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.path;
    return {};
}

} // namespace jss
