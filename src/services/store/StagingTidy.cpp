#include "services/store/StagingTidy.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/fs/SafeWrite.h"
#include "services/store/Folders.h"

#include <QDir>

namespace jss {

int RemoveLeftoverStagingFiles()
{
    QStringList folders { GetAppPath(), GetDataPath(), GetProjectPath(), GetProjectTempPath(),
        GetBackupPath(), GetRecyclePath(), GetReportPath(), GetReportFilePath(), GetReportBackupPath() };
    const QString excel = fs::programPath(QStringLiteral("Excel"));
    folders << excel;
    for (const QString &project : QDir(excel).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        folders << QDir(excel).filePath(project);
    folders.removeDuplicates();
    int removed = 0;
    for (const QString &folder : folders)
        removed += fs::removeLeftoverStagingFiles(folder);
    return removed;
}

} // namespace jss
