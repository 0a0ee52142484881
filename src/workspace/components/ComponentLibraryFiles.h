#pragma once

#include <QList>
#include <QString>

namespace jss {

// A component library found in the library folder or one of its subfolders.
struct ComponentLibraryFile
{
    QString name; // base name, as the library combo lists it and the settings remember it
    QString path; // where it was found
};

// The ".gjk" files of `folder` (the library folder when empty) and all its subfolders, in the
// order the folder search gives them.
QList<ComponentLibraryFile> FindComponentLibraries(const QString &folder = {});

// The file of a listed name: the path where it was found, so a library in a subfolder is
// attached from there. Empty when no library has that name.
QString ComponentLibraryPath(const QList<ComponentLibraryFile> &libraries, const QString &name);

} // namespace jss
