#pragma once

#include "platform/base/Expected.h"

#include <QString>

namespace jss {

// Renames the project of catalogue key `id` to `newName` + its number + ".qv", and its backup
// likewise, and gives the new path. Never replaces another file; the catalogue row's
// FilePath is updated only after the project file was renamed, and a start after a crash
// between the two finds the file again (ReconcileCatalogue). With `patchInside` the name
// inside the file changes too; when only that fails, the file and the row keep the new name
// and the failure says why.
[[nodiscard]] Expected<QString> RenameProject(qint64 id, const QString &newName, bool patchInside);

// Changes the project name inside a project file without loading the project: the root's
// name attribute and the overview row keyed GCMC, exactly as the project writer writes them
// (names escaped as it escapes them). Every other byte of the text stays; the file is
// replaced safely and stored enciphered as project files are. A text not found is left alone.
[[nodiscard]] Status PatchProjectName(const QString &projectFile, const QString &newName);

} // namespace jss
