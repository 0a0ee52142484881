#pragma once

#include "model/tree/TGCInfo.h"

#include <QString>

namespace jss {

namespace jet {
class Database;
}

// The catalogue database Manage.mdb as the data module holds it. Raises when there is no
// data module.
jet::Database &catalogueDatabase();

// The highest GC_ID of table Manage as a number of at least four digits ("0000" when the
// catalogue is empty). Callers that need a new number add one.
QString MaxProjectNumber();

// <project folder> + the file name of the row with that key; the folder alone when there is
// no such row.
QString ProjectPathByID(qint64 id);

// Writes the catalogue row of a project file from its header: the row that names the file
// when `updateExisting` is set and there is one, otherwise a new row. Returns the GC_ID of
// the row written. Database errors are raised.
qint64 WriteManageRow(const TGCInfoView &header, const QString &filePath, bool updateExisting);

} // namespace jss
