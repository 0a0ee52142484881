#pragma once

#include <QString>

// The program folder and names under it. Stored names come from Windows, where letter case
// does not matter and "\" separates folders; here every name is resolved against the files
// that really exist, so "Data\清单库.mdb" finds "data/清单库.mdb".
namespace jss::fs {

// $JSS_HOME when set, otherwise the executable's folder; no trailing separator.
QString programFolder();

// Overrides the program folder for this process (tests); an empty text restores the default.
void setProgramFolder(const QString &folder);

// `relative` under `base`, each part matched without regard to letter case against what exists.
// Parts that do not exist keep the spelling given. "\" is taken as a separator.
QString resolve(const QString &base, const QString &relative);

// Shorthand for resolve(programFolder(), relative).
QString programPath(const QString &relative);

// A regular file (not a folder) exists at `path`.
bool fileExists(const QString &path);

// Stored path text with "\" turned into "/".
QString fromStoredPath(QString path);

} // namespace jss::fs
