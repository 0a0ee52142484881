#pragma once

// Start-up clean-up of the staging files that writers killed midway left behind.
namespace jss {

// Removes, from every folder the program writes into (the program folder, Data, the project
// folder and its Temp, backup and recycle folders, the report folders, Excel and the
// project folders under it), the staging files that no running writer holds, and gives how
// many were removed.
int RemoveLeftoverStagingFiles();

} // namespace jss
