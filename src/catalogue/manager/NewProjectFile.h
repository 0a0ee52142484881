#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <functional>

namespace jss::catalogue {

// The number proposed for a new project.
QString proposedProjectNumber();

struct NewProjectRequest
{
    QString number;
    QString name;
    QString password; // stored form, empty for none
    // Asked when the file already exists; false keeps it.
    std::function<bool()> askOverwrite;
};

struct CreatedProject
{
    QString file;
    qint64 id = 0; // the catalogue row written for it
};

// Writes a new project file (plain XML) into the project folder and its catalogue row. The
// name and the number are tested first; nothing is written before they pass and the
// overwrite question is answered. Cancelled (no message) when the user kept the file.
Expected<CreatedProject> createProject(const NewProjectRequest &request);

// The message for a number that cannot stand in a file name.
extern const QString InvalidProjectNumberMessage;

} // namespace jss::catalogue
