#pragma once

#include "platform/base/Expected.h"

#include <QString>

namespace jss {

// Renames the project of catalogue key `id` to `newName` + its number + ".qv", and its backup
// likewise, and gives the new path. Never replaces another file; the catalogue row's
// FilePath is updated only after the project file was renamed, and a start after a crash
// between the two finds the file again (ReconcileCatalogue). With `patchInside` the name
// inside the file changes too, and the row's GC_NA with its FilePath; when only the name
// inside fails, the file and the row keep the new name and the failure says why. While such
// a rename runs, its marker (PendingRenameMarker) is in the temporary folder, so a start
// after a crash brings the name inside the file into line with the row.
[[nodiscard]] Expected<QString> RenameProject(qint64 id, const QString &newName, bool patchInside);

// The file that stands in the temporary folder while a rename of project `id` changes the
// name inside its file.
QString PendingRenameMarker(qint64 id);
// What the marker holds: the name the project is taking. A marker that holds no name (an
// older one) gives an empty name.
QByteArray RenameMarkerText(const QString &newName);
QString RenameMarkerName(const QByteArray &text);

// Changes the project name inside a project file without loading the project: the root's
// name attribute and the overview row keyed GCMC, exactly as the project writer writes them
// (names escaped as it escapes them). Every other byte of the text stays; the file is
// replaced safely and stored enciphered as project files are. A text not found is left alone.
[[nodiscard]] Status PatchProjectName(const QString &projectFile, const QString &newName);

} // namespace jss
