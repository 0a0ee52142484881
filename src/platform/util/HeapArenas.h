#pragma once

namespace jss {

// Keeps the C heap to two arenas: the GUI thread's and one that every other thread shares.
// Each background save runs on a new thread and takes its snapshot with helper threads; with
// glibc's default of one arena per thread, each of those threads leaves a heap of its own
// holding pages of the copy it made, and the program grows with every save. Call first
// thing in main(), before any thread starts.
void limitHeapArenas();

// Hands the heap's free pages back to the system: after a large structure is freed, the
// program's resident memory falls back instead of staying at its height.
void returnFreeHeap();

} // namespace jss
