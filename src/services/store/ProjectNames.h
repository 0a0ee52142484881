#pragma once

#include <QString>

namespace jss {

// What the user is told when a name holds a character that cannot stand in a project's
// file name; "#10#13" stands in the text as these six characters.
inline const QString InvalidProjectNameMessage
    = QStringLiteral("工程名称不能包含下列无效字符:#10#13  \\/.;*?|<>'");

// A number of at least four digits, filled with "0" on the left: 7 -> "0007", 12345 -> "12345".
QString FormatProjectNumber(qint64 number);

// <project folder> + name + number + ".qv"; whether the file exists is not checked.
QString ProjectFilePath(const QString &number, const QString &name);

// The file's base name without the digits at its end: ".../综合楼00080003.zqv" -> "综合楼".
QString ProjectNamePrefix(const QString &filePath);

// False when the name holds one of \ / . ; * ? | < > ' or a control character (NUL, line
// breaks, tabs). Whole characters are tested, so a Chinese character whose second GBK byte
// happens to be "\" or "|" is valid.
bool IsValidProjectName(const QString &name);

// The part of a stored path after its last "/" or "\".
QString StoredFileName(const QString &path);

} // namespace jss
