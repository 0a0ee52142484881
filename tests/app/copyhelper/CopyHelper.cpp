// One copy of the program for the tests that run two copies side by side: it starts as the
// program does (on the program folder JSS_HOME names, with the single-instance lock of the
// runtime folder XDG_RUNTIME_DIR names), opens the project given after "--open", writes
// "running" and holds everything until its standard input closes or it is killed. Messages the
// program shows are answered by the scripted dialogs and written out as "shown: TEXT" lines.

#include "ScriptedDialogs.h"

#include "Application.h"
#include "StartUp.h"

#include "workspace/frame/TfrmMain.h"

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    jss::Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype openAt = arguments.indexOf(QStringLiteral("--open"));
    const QString project
        = openAt > 0 && openAt + 1 < arguments.size() ? arguments.at(openAt + 1) : QString();
    jss::test::ScriptedDialogs dialogs;
    jss::StartOptions options;
    options.run = [&](jss::TfrmMain &frame) {
        if (!project.isEmpty())
            std::printf("opened=%d\n", frame.OpenGC(project, 1) ? 1 : 0);
        std::printf("running\n");
        std::fflush(stdout);
        while (std::cin.get() != EOF) { }
        return 0;
    };
    const int code = jss::StartProgram(options);
    for (const QString &text : dialogs.service().shownTexts())
        std::printf("shown: %s\n", text.simplified().toUtf8().constData());
    std::fflush(stdout);
    return code;
}
