#pragma once

#include "platform/ui/DialogService.h"

namespace jss::test {

// Scripted dialogs for the lifetime of the object: nothing is shown, answers come from the
// queue, and queue and record are emptied on both ends.
class ScriptedDialogs
{
public:
    ScriptedDialogs() { reset(true); }
    ~ScriptedDialogs() { reset(false); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    ui::DialogService &service() { return ui::DialogService::instance(); }

private:
    static void reset(bool scripted)
    {
        ui::DialogService &s = ui::DialogService::instance();
        s.setScripted(scripted);
        s.clearQueue();
        s.clearShown();
        s.setWhileShown({});
    }
};

} // namespace jss::test
