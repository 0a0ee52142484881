#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

namespace jss {
class TGCInfoView;
}

// Adding a project file to the catalogue from elsewhere: a restored archive, an imported file
// or archive, a copy. The new file is unpacked or copied beside its target first, checked to
// be a project file, and only then put in place; the catalogue changes only after that.
namespace jss::catalogue {

// The next project number: the highest GC_ID of Manage plus one, at least four digits.
QString nextProjectNumber();

enum class SourceKind { Archive, ProjectFile };

struct AddRequest
{
    QString source;
    SourceKind kind = SourceKind::ProjectFile;
    // The name before the number in the new file's name.
    QString namePart;
    // Sets what the catalogue row records from the header read from the file (the file keeps
    // its own header); gets the new number.
    std::function<void(TGCInfoView &header, const QString &number)> adjustHeader;
    // Asked with the path of an existing file the new one would replace; false keeps it.
    std::function<bool(const QString &existingFile)> askOverwrite;
};

struct AddedProject
{
    QString file;
    qint64 id = 0;
};

// Cancelled (no message) when the user kept an existing file. A replaced file's catalogue
// rows are removed once the new file is in place.
Expected<AddedProject> addProject(const AddRequest &request);

// A file whose text holds the root "jsswj" with a project item: Damaged otherwise.
Status checkProjectFile(const QString &file, const QString &shownName);

// The three roads of adding, as the restore, import and copy dialogs take them.
Expected<AddedProject> restoreArchive(
    const QString &archive, const std::function<bool(const QString &existingFile)> &askOverwrite);
Expected<AddedProject> importProject(
    const QString &source, const std::function<bool(const QString &existingFile)> &askOverwrite);
Expected<AddedProject> copyProject(const QString &source, const QString &newName,
    const std::function<bool(const QString &existingFile)> &askOverwrite);

} // namespace jss::catalogue
