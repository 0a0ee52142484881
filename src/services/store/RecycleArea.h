#pragma once

#include <QString>

// The recycle area: deleted projects kept as archives in 工程文件/删除文件, one row each in
// the catalogue's table DeleteFile.
namespace jss {

// <recycle folder> + the file's base name + a sequence number of at least four digits +
// ".zqv". The number follows the highest key of DeleteFile and goes up past every name
// that is already taken, so an archive is never overwritten. Raises when no number is left.
QString RecycleFileName(const QString &projectFile);

struct RecycleResult
{
    enum Outcome { Recycled, NoFile, Failed };
    Outcome outcome = Failed;
    QString archivePath; // set when recycled
    QString message; // why it failed
};

// Moves a project file into the recycle area: the archive is written and read back, the
// DeleteFile row added, and only then the file deleted. A missing file changes nothing
// (NoFile). On failure nothing is left behind: the file stays, and neither an archive nor a
// row remains. A caller removes the catalogue row and backup only when this says Recycled.
[[nodiscard]] RecycleResult RecycleProjectFile(const QString &projectFile);

} // namespace jss
