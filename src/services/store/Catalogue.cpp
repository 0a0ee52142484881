/*
 * Reads and writes the Manage table of the catalogue database that the data module holds.
 * catalogueDatabase is the one way in, and each other function opens its own query: one for the
 * highest key, one to turn a key into a path, and one to write the row for a project file.
 */
#include "services/store/Catalogue.h"

#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"

namespace jss {

jet::Database &catalogueDatabase()
{
    // Every function below reaches the database through this check, so none of them runs without
    // DM.
    if (!DM)
        throw Error(QStringLiteral("数据模块尚未创建。"));
    return DM->ddManage;
}

QString MaxProjectNumber()
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select Max(GC_ID) AS ID from Manage"));
    q.open();
    // For an empty result the number formatted is 0.
    return FormatProjectNumber(q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger());
}

QString ProjectPathByID(qint64 id)
{
    jet::Query q(catalogueDatabase());
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=") + QString::number(id));
    q.open();
    if (q.eof())
        return GetProjectPath();
    // Only the file-name part of the stored FilePath is joined onto the project folder.
    return GetProjectPath() + StoredFileName(q.fieldByName(QStringLiteral("FilePath")).asString());
}

qint64 WriteManageRow(const TGCInfoView &header, const QString &filePath, bool updateExisting)
{
    const QString fileName = StoredFileName(filePath);
    jet::Query q(catalogueDatabase());
    // The lookup uses the same stored file name that is written to FilePath below, so a later
    // write for the same file finds this row.
    q.setSql(QStringLiteral("Select * from Manage Where FilePath=") + jet::quotedSql(fileName));
    q.open();
    // Without updateExisting a new row is appended whether or not one already names the file.
    if (updateExisting && !q.eof())
        q.edit();
    else
        q.append();
    q.fieldByName(QStringLiteral("GC_NA")).setAsString(header.GCMC());
    q.fieldByName(QStringLiteral("GC_NO")).setAsString(header.GCBH());
    q.fieldByName(QStringLiteral("FilePath")).setAsString(fileName);
    q.fieldByName(QStringLiteral("CreateDate")).setAsDateTime(header.CreateDate());
    q.fieldByName(QStringLiteral("LastUseDate")).setAsDateTime(header.LastUseDate());
    q.post();
    // GC_ID is read after post, so it belongs to the row just written.
    return q.fieldByName(QStringLiteral("GC_ID")).asInteger();
}

} // namespace jss
