/*
 * Moves project properties between the in-memory overview list and the dialog's plain values, and
 * applies an edited set. A renamed project has its file and backup renamed before the overview,
 * the header and the catalogue row receive the name. The other overview fields are written last.
 */
#include "catalogue/manager/ProjectProperties.h"

#include "catalogue/manager/CatalogueStore.h"
#include "model/file/TXMLSaveThread.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "services/store/Catalogue.h"
#include "services/store/ProjectNames.h"

namespace jss::catalogue {

ProjectOverview readOverview(const TGCGKList &overview)
{
    ProjectOverview v;
    v.name = overview.GCMC();
    v.contractor = overview.BZDW();
    v.client = overview.JSDW();
    v.compiler = overview.BZR();
    v.checker = overview.FHR();
    try {
        // An unreadable print date throws Error, and the current time is used instead.
        v.printDate = overview.DYRQ();
    } catch (const Error &) {
        v.printDate = QDateTime::currentDateTime();
    }
    return v;
}

Status applyProjectProperties(
    TGCGKList &overview, qint64 id, const ProjectOverview &values, QString &projectFile)
{
    if (!IsValidProjectName(values.name))
        return fail(ErrorKind::Invalid, InvalidProjectNameMessage);
    // Waits before the rename, so a background save cannot write the old file name again.
    TXMLSaveThread::WaitForRunning();
    QString newPath;
    // false: the name inside the file is not patched here, because the in-memory overview and
    // header receive it below.
    if (Status renamed = renameProject(id, values.name, false, newPath); !renamed)
        return renamed;
    // Set right after the rename. If the catalogue update below fails, the file and the overview
    // already carry the new name, and the five other fields stay unchanged.
    projectFile = newPath;

    overview.SetGCMC(values.name);
    if (TDXGCItem *project = overview.GetDXGCItem())
        project->GCInfo().SetGCMC(values.name);
    try {
        catalogueDatabase().execute(QStringLiteral("Update Manage Set GC_NA=") + jet::quotedSql(values.name)
            + QStringLiteral(" Where GC_ID=") + QString::number(id));
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
    overview.SetBZDW(values.contractor);
    overview.SetJSDW(values.client);
    overview.SetBZR(values.compiler);
    overview.SetFHR(values.checker);
    overview.SetDYRQ(values.printDate);
    return {};
}

} // namespace jss::catalogue
