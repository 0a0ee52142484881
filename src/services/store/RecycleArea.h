#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

// The recycle area: deleted projects kept as archives in 工程文件/删除文件, one row each in
// the catalogue's table DeleteFile.
namespace jss {

// <recycle folder> + the file's base name + a sequence number of at least four digits +
// ".zqv". The number follows the highest key of DeleteFile and goes up past every name
// that is already taken, so an archive is never overwritten. Raises when no number is left.
QString RecycleFileName(const QString &projectFile);

// Moves a project file into the recycle area and gives the archive's path: the archive is
// written and read back, the DeleteFile row added, and only then the file deleted. A
// missing file (or anything but a regular file) changes nothing and fails as NotFound
// (Invalid). On failure nothing is left behind: the file stays, and neither an archive nor
// a row remains. A caller removes the catalogue row and backup only on success.
[[nodiscard]] Expected<QString> RecycleProjectFile(const QString &projectFile);

// The first half of RecycleProjectFile: the archive written, read back and listed in
// DeleteFile, the project file left in place. For a file about to be replaced, so the old
// content stays restorable and the file is never missing meanwhile.
[[nodiscard]] Expected<QString> ArchiveToRecycleArea(const QString &projectFile);

// How the recycle area deletes the project file once its archive and row are in place;
// tests put a failing one in to show that nothing is lost. Empty restores QFile::remove.
void setRecycleRemoveFile(std::function<bool(const QString &path)> remove);

} // namespace jss
