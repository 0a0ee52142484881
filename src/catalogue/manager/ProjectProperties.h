#pragma once

#include "platform/base/Expected.h"

#include <QDateTime>
#include <QString>

namespace jss {
class TGCGKList;
}

namespace jss::catalogue {

// The six overview fields the properties dialog edits.
struct ProjectOverview
{
    QString name; // GCMC
    QString contractor; // BZDW
    QString client; // JSDW
    QString compiler; // BZR
    QString checker; // FHR
    QDateTime printDate; // DATE
};

// The fields as the overview holds them; a print date that is no date reads as now.
ProjectOverview readOverview(const TGCGKList &overview);

// Renames the project of catalogue key `id` to the new name (file and backup: name + the
// catalogue's number + ".qv"), then writes the name into the overview, the header and the
// catalogue, and the other fields into the overview. A running background save is waited for
// first, so it cannot write the old file name again. An invalid name or a failed rename
// changes nothing. `projectFile` becomes the new path.
Status applyProjectProperties(
    TGCGKList &overview, qint64 id, const ProjectOverview &values, QString &projectFile);

} // namespace jss::catalogue
