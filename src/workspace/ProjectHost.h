#pragma once

#include <QString>

class QWidget;

namespace jss {

// What the catalogue (project manager, new project, properties, merge picker) needs of the
// frame window. The frame implements it; the catalogue library sees only this, so the frame
// never links the catalogue and the catalogue never includes the frame.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // The window dialogs of the catalogue are parented to.
    virtual QWidget *hostWindow() = 0;

    // Closes every project window, asking each whether to save. False when one refused to
    // close (the user cancelled, or its save failed): nothing else may be opened then.
    [[nodiscard]] virtual bool closeProjects() = 0;

    // Loads the project file into the program-wide document and opens its window.
    // `catalogueId` is the key of the project's catalogue row. False when the project was not
    // opened (a refused close, a wrong password, a damaged file); the user has been told.
    [[nodiscard]] virtual bool openProject(const QString &file, const QString &catalogueId) = 0;

    // The open project's file, empty when none is open.
    virtual QString currentProjectFile() const = 0;
};

// The windows of the catalogue that the frame starts: installed by the program at start-up,
// so the frame calls them without linking the library that builds them.
class CatalogueWindows
{
public:
    virtual ~CatalogueWindows() = default;
    // The project manager over the catalogue (modal), started once the frame is shown and by
    // the frame's project-manager command.
    virtual void showProjectManager(ProjectHost &host) = 0;
    // The new-project dialog (modal), started by the frame's new-project command once the
    // open project has closed. False when this catalogue offers none.
    virtual bool showNewProject(ProjectHost &host)
    {
        (void)host;
        return false;
    }
};

} // namespace jss
