#pragma once

#include <QString>

// Name helpers that accept both "/" and "\" as folder separators, since stored names come from Windows.
namespace jss {

// The name without its extension (from the last "." of the name part on); the folder stays.
QString RemoveFileExt(const QString &fileName);

// The name part of a path without its extension.
QString ExtractFileTitle(const QString &path);
QString ExtractFileBaseName(const QString &path);

// The program folder (jss::fs::programFolder()) with a trailing separator.
QString GetExeFolder();

} // namespace jss
