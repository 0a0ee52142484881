/*
 * Implements the frame's catalogue window interface by passing each call to the matching free
 * function, handing over either the host itself or only its window.
 */
#include "catalogue/CatalogueWindowsImpl.h"

#include "catalogue/libraries/LibraryWindowSupport.h"
#include "catalogue/libraries/TfrmGjk.h"
#include "catalogue/libraries/TfrmWHDEK.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "catalogue/manager/TfrmGCGK.h"
#include "catalogue/manager/TfrmImportGC.h"
#include "catalogue/manager/TfrmManage.h"
#include "catalogue/manager/TfrmNewGC.h"
#include "services/config/TSysConfig.h"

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

void CatalogueWindowsImpl::showComponentLibrary(
    ProjectHost &host, std::function<void(const QString &name)> libraryChanged)
{
    // The window is built from *SysConfig, so without it nothing is shown.
    if (!SysConfig)
        return;
    // An open TfrmGjk is reused and activated. The callback is connected only when a new window is
    // created, so a later call's libraryChanged is dropped while a window exists.
    catalogue::showOrCreateMdiChild(catalogue::hostMdiArea(host), TfrmGjk::staticMetaObject,
        [changed = std::move(libraryChanged)]() -> QWidget * {
            auto *window = new TfrmGjk(*SysConfig);
            // The window is also the receiver context, so the connection ends when the window is
            // destroyed.
            if (changed)
                QObject::connect(window, &TfrmGjk::libraryChanged, window, changed);
            return window;
        });
}

} // namespace jss
