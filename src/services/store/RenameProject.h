#pragma once

#include <QString>

namespace jss {

struct StoreResult
{
    bool ok = false;
    QString message; // why it failed
};

// Renames the project of catalogue key `id` to `newName` + its number + ".qv", and its backup
// likewise. Never replaces another file; the catalogue row's FilePath is updated only after
// the project file was renamed. With `patchInside` the name inside the file changes too.
// `newPath` receives the new path when the file was renamed.
[[nodiscard]] StoreResult RenameProject(
    qint64 id, const QString &newName, bool patchInside, QString &newPath);

// Changes the project name inside a project file without loading the project: the root's
// name attribute and the overview row keyed GCMC, exactly as the project writer writes them
// (names escaped as it escapes them). Every other byte of the text stays; the file is
// replaced safely and stored enciphered as project files are. A text not found is left alone.
[[nodiscard]] StoreResult PatchProjectName(const QString &projectFile, const QString &newName);

} // namespace jss
