#pragma once

#include "workspace/ProjectHost.h"

namespace jss {

// The catalogue's windows as the frame starts them; the program installs one at start-up.
class CatalogueWindowsImpl final : public CatalogueWindows
{
public:
    void showProjectManager(ProjectHost &host) override;
    // A project created there is opened through the host with the key of the catalogue row
    // written for it; true when one was created.
    bool showNewProject(ProjectHost &host) override;
    void importProjects(ProjectHost &host) override;
    bool editProjectProperties(
        ProjectHost &host, TGCGKList *overview, qint64 catalogueId, QString &projectFile) override;
    QString selectProjectFile(ProjectHost &host) override;
    void showQuotaLibraryMaintenance(ProjectHost &host) override;
    void showBillLibraryMaintenance(ProjectHost &host) override;
    void showComponentLibrary(
        ProjectHost &host, std::function<void(const QString &name)> libraryChanged) override;
};

} // namespace jss
