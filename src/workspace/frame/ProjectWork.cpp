/*
 * Counts running project work in one counter. Each ProjectWorkHold adds one for its lifetime, so
 * nested holds keep projectWorkRunning true until the last one ends. refusedWhileProjectWork shows
 * the busy message and returns true while any hold lives.
 */
#include "workspace/frame/ProjectWork.h"

#include "platform/ui/DialogService.h"

namespace jss {

namespace {

int g_running = 0;

} // namespace

ProjectWorkHold::ProjectWorkHold()
{
    ++g_running;
}

ProjectWorkHold::~ProjectWorkHold()
{
    --g_running;
}

bool projectWorkRunning()
{
    return g_running > 0;
}

QString projectWorkMessage()
{
    return QStringLiteral("正在准备报表数据，请稍后......");
}

bool refusedWhileProjectWork(QWidget *parent)
{
    if (!projectWorkRunning())
        return false;
    ui::DialogService::instance().information(parent, projectWorkMessage());
    return true;
}

} // namespace jss
