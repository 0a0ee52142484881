#pragma once

#include <QString>

// Start-up clean-up of the staging files that writers killed midway left behind.
namespace jss {

// Removes, from every folder the program writes into (the program folder, Data, the project
// folder and its Temp, backup and recycle folders, the report folders, Excel and the
// project folders under it) and from every folder recorded since (RecordStagingFolders), the
// staging files that no running writer holds, and gives how many were removed.
int RemoveLeftoverStagingFiles();

// From now on each folder outside those above in which a staging file is about to be made (a
// folder the user chose for an export) is recorded first, in a list beside the project
// saves' temporary files that every running copy of the program shares, for the next start's
// clean-up to visit. Called once at start-up.
void RecordStagingFolders();

// The list of recorded folders.
QString stagingRecordFile();

} // namespace jss
