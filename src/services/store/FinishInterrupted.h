#pragma once

#include "platform/base/Expected.h"

// Start-up repair of catalogue changes a kill interrupted, run after ReconcileCatalogue has
// led renamed files back to their rows.
//
// A delete lists the project's archive in the recycle area before it removes the file, and
// removes the row last: a row whose file is gone while an archive of that file is listed
// there was being deleted, and the delete is finished (row and backup removed). A project is
// added (import, copy, restore) by renaming its complete file into place and then writing
// its row: a project file that no row lists was being added and gets its row, numbered by
// the number at the end of its name. An archive in the recycle area that DeleteFile does not
// list was written by a delete that removed nothing yet, and is removed. An archive whose
// project is listed with the same content is left over from a restore (from the recycle
// area, or of a backup) and is removed with its row. A backup that no row names is led to
// the one row of its number that lacks a backup (a rename renames the backup last), or
// removed when its project is in the recycle area (a delete removes the backup last).
namespace jss {

// Gives how many rows were removed or added. Fails with the database's message when the
// catalogue cannot be read or written.
[[nodiscard]] Expected<int> FinishInterruptedChanges();

} // namespace jss
