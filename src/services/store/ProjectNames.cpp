#include "services/store/ProjectNames.h"

#include "platform/util/FileNames.h"
#include "services/store/Folders.h"

#include <algorithm>

namespace jss {

QString FormatProjectNumber(qint64 number)
{
    return QString::number(number).rightJustified(4, QLatin1Char('0'));
}

QString ProjectFilePath(const QString &number, const QString &name)
{
    return GetProjectPath() + name + number + QStringLiteral(".qv");
}

QString ProjectNamePrefix(const QString &filePath)
{
    QString title = ExtractFileTitle(filePath);
    qsizetype end = title.size();
    while (end > 0 && title.at(end - 1) >= u'0' && title.at(end - 1) <= u'9')
        --end;
    title.truncate(end);
    return title;
}

bool IsValidProjectName(const QString &name)
{
    static const QString invalid = QStringLiteral("\\/.;*?|<>'");
    // A NUL ends the name where the file system reads it: the file would be renamed to a
    // shorter name than the catalogue records, and the project would be lost to it. Line
    // breaks and other control characters (the message names #10 and #13) break the lines
    // of the in-text rename and the catalogue's lists.
    return std::none_of(name.cbegin(), name.cend(),
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || invalid.contains(c); });
}

QString StoredFileName(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace jss
