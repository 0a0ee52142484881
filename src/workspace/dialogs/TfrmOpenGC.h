#pragma once

#include "platform/base/Expected.h"

#include <QDialog>
#include <QString>

#include <functional>

class QProgressBar;

namespace jss {

class ProjectFileLoad;
class TDXGCItem;
class TQNNativeXML;

// The progress window of a project load: the bar follows the bytes parsed, and the window
// (and every other) repaints while a large project loads.
class TfrmOpenGC : public QDialog
{
    Q_OBJECT
public:
    TfrmOpenGC(const QString &path, TQNNativeXML &document, QWidget *parent = nullptr);

    QProgressBar *Gauge = nullptr;

    // Reads, deciphers (when `decrypt`), parses and finds the project item, this window
    // following. The document is left empty on failure.
    [[nodiscard]] Expected<TDXGCItem *> Load(bool decrypt);
    // Follows a running load to its end.
    [[nodiscard]] Expected<TDXGCItem *> follow(ProjectFileLoad &load);

private:
    void showProgress(const ProjectFileLoad &load);

    QString m_path;
    TQNNativeXML &m_document;
    int m_scale = 0;
};

// Runs before the user is shown anything (the progress window, the password prompt), so that
// a caller that readied its window while the load ran can take it out of sight first.
using BeforeShowingUser = std::function<void()>;

// Waits for a running load. A load quick enough not to be seen shows no window (it would
// only flicker); a longer one brings up the progress window over `parent`.
[[nodiscard]] Expected<TDXGCItem *> WaitForProjectLoad(ProjectFileLoad &load, TQNNativeXML &document,
    QWidget *parent = nullptr, const BeforeShowingUser &beforeShowing = {});

// Ends the opening of a project file whose load runs: waits for it, then asks for the
// password when the project has one. The document is cleared on every failure. Fails with
// Cancelled when the password was not given (the prompt has told the user), with Damaged or
// Io and the message to show when the file could not be read.
[[nodiscard]] Expected<TDXGCItem *> FinishProjectLoad(ProjectFileLoad &load, TQNNativeXML &document,
    QWidget *parent = nullptr, const BeforeShowingUser &beforeShowing = {});

// Loads a project file into `document` (cleared first) and returns its project item, as
// FinishProjectLoad says.
[[nodiscard]] Expected<TDXGCItem *> OpenProjectFile(
    const QString &path, TQNNativeXML &document, QWidget *parent = nullptr);

} // namespace jss
