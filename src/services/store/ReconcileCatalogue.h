#pragma once

#include "platform/base/Expected.h"

// Start-up repair of the catalogue (table Manage) after a crash.
//
// A rename changes the project file's name first and the catalogue row second; a program
// killed between the two leaves a row naming a file that is gone, while the file lives on
// under its new name. Each project file carries its project number (GCBH) in its header,
// and a rename keeps the number, so such a row is led back to the one project file that no
// other row names and whose header holds the row's number (a file without a number in its
// header matches by the number at the end of its name). A row with no such file, or with
// more than one, is left as it is: nothing is guessed.
//
// A rename that also changes the name inside the file leaves a marker while it runs
// (PendingRenameMarker): killed midway, the name inside may still be the old one while the
// row has the new, or the other way round. The project's file then takes the row's GC_NA as
// the name inside, so the manager lists the project under the name it holds.
namespace jss {

// Mends every row whose file is missing and gives how many rows were mended, then the names
// inside the files of interrupted renames. Run once at
// start-up, after the catalogue is open and before the project list is shown. Fails with
// the database's message when the catalogue cannot be read or written.
[[nodiscard]] Expected<int> ReconcileCatalogue();

} // namespace jss
