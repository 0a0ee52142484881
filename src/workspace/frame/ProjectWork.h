#pragma once

#include <QString>

class QWidget;

namespace jss {

// Long work that reads the open project and lets the event loop run meanwhile (the report
// tables filled, a report prepared): held for the whole run. While one is held, no command
// may close, replace or change the project: the command is refused with the busy message.
class ProjectWorkHold
{
public:
    ProjectWorkHold();
    ~ProjectWorkHold();
    ProjectWorkHold(const ProjectWorkHold &) = delete;
    ProjectWorkHold &operator=(const ProjectWorkHold &) = delete;
};

bool projectWorkRunning();

// The busy window's own text: what the user is told when a command must wait.
QString projectWorkMessage();

// True, and the user told, while project work runs: the caller then does nothing.
[[nodiscard]] bool refusedWhileProjectWork(QWidget *parent);

} // namespace jss
