#pragma once

#include <functional>

namespace jss {

// Runs `work` on a thread of its own and waits for it with the event loop running, user input
// held back until it is done: the window keeps painting while a disk sync or a file copy
// takes its time. Called off the GUI thread, or without an event loop, it simply runs `work`.
void runOffGuiThread(const std::function<void()> &work);

} // namespace jss
