#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace jss {

class TDXGCItem;
class TGCGKList;
class TQNNativeXML;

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

    // Loads a project file into `document` the way projects are opened (progress window,
    // deciphering with the fallback to plain bytes, the password prompt) without opening a
    // window: the project manager's properties command. The document is not the open
    // project's. Null when the project was not loaded; the user has been told.
    virtual TDXGCItem *loadProjectFile(const QString &file, TQNNativeXML &document) = 0;

    // The set-password dialog: true and the stored (scrambled) form of the new password
    // when confirmed; `stored` untouched otherwise. The new-project dialog uses it.
    [[nodiscard]] virtual bool askNewPassword(QString &stored) = 0;

    // True, and the user told, while long work reads the open project: nothing may close or
    // replace it then.
    [[nodiscard]] virtual bool refusedWhileBusy() { return false; }

    // The open project's file, empty when none is open.
    virtual QString currentProjectFile() const = 0;

    // A notice in the frame's status bar, for what failed on the side and stops nothing.
    virtual void ShowStatus(const QString &text) { (void)text; }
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

    // The import dialog (several files, ".qv" and ".zqv").
    virtual void importProjects(ProjectHost &host) { (void)host; }

    // The properties dialog over a loaded project's overview. `projectFile` is the project's
    // path on entry and its new path after a rename. True when confirmed: the overview, the
    // header, the catalogue and the file name then agree; the caller saves the document (a
    // running background save was waited for before the file was renamed).
    [[nodiscard]] virtual bool editProjectProperties(
        ProjectHost &host, TGCGKList *overview, qint64 catalogueId, QString &projectFile)
    {
        (void)host, (void)overview, (void)catalogueId, (void)projectFile;
        return false;
    }

    // The project manager as a picker (read-only): the chosen project file, empty when
    // nothing was chosen. Callers test that the file exists before using it.
    [[nodiscard]] virtual QString selectProjectFile(ProjectHost &host)
    {
        (void)host;
        return {};
    }

    // The library maintenance windows: MDI children of the host's window, one of each kind;
    // a second call brings the open one back.
    virtual void showQuotaLibraryMaintenance(ProjectHost &host) { (void)host; }
    virtual void showBillLibraryMaintenance(ProjectHost &host) { (void)host; }

    // The component-library maintenance window, one at a time like the two above.
    // `libraryChanged` hears of each library chosen there: from then on it is the program's.
    virtual void showComponentLibrary(
        ProjectHost &host, std::function<void(const QString &name)> libraryChanged)
    {
        (void)host, (void)libraryChanged;
    }
};

} // namespace jss
