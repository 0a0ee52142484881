#pragma once

#include <QString>

// The fixed folders under the program folder. Each path ends in "/" so that callers join a
// file name straight on, and each folder is found without regard to letter case ("Data" and
// "data" are one folder).
namespace jss {

QString GetAppPath();
QString GetDataPath();
// The same folder as GetDataPath, under the spelling the libraries use.
QString GetLibraryPath();
QString GetProjectPath();
QString GetBackupPath();
QString GetRecyclePath();
QString GetProjectTempPath();
QString GetReportPath();
QString GetReportFilePath();
QString GetReportBackupPath();

// The folder and its missing parents; false when it does not exist afterwards (a file
// stands in its place, or it cannot be made).
bool ForceDirs(const QString &folder);

// A path in the temporary folder (created when missing) that no file has, prefix "~SM".
// Raises when the folder cannot be made or written.
QString NewTempFileName();

} // namespace jss
