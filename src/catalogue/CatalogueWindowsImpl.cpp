#include "catalogue/CatalogueWindowsImpl.h"

#include "catalogue/libraries/TfrmWHDEK.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "catalogue/manager/TfrmGCGK.h"
#include "catalogue/manager/TfrmImportGC.h"
#include "catalogue/manager/TfrmManage.h"
#include "catalogue/manager/TfrmNewGC.h"

namespace jss {

void CatalogueWindowsImpl::showProjectManager(ProjectHost &host)
{
    ShowProjectManager(host);
}

bool CatalogueWindowsImpl::showNewProject(ProjectHost &host)
{
    return NewProject(host);
}

void CatalogueWindowsImpl::importProjects(ProjectHost &host)
{
    ImportProjects(host.hostWindow());
}

bool CatalogueWindowsImpl::editProjectProperties(
    ProjectHost &host, TGCGKList *overview, qint64 catalogueId, QString &projectFile)
{
    return EditProjectProperties(host.hostWindow(), overview, catalogueId, projectFile);
}

QString CatalogueWindowsImpl::selectProjectFile(ProjectHost &host)
{
    return SelectProjectFile(host);
}

void CatalogueWindowsImpl::showQuotaLibraryMaintenance(ProjectHost &host)
{
    ShowQuotaLibraryMaintenance(host);
}

void CatalogueWindowsImpl::showBillLibraryMaintenance(ProjectHost &host)
{
    ShowBillLibraryMaintenance(host);
}

} // namespace jss
