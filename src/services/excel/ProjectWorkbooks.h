#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace jss {

class TDXGCItem;
class TDWGCItem;

// The sheet another vendor's pricing software reads: divisions, their bill items and the
// quota items under each, with codes, names, units and quantities.
inline const QString BillSheetName = QStringLiteral("分部分项工程量清单(带定额)");

// Told the rows written so far and the rows there are in all; answering false stops the
// export. A stopped export leaves the workbooks finished before it and nothing of the one
// it was writing.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// A project or unit project name as one file or folder name: characters that cannot stand in
// a file name become "_", and a name of nothing but dots (or of nothing) becomes "_", so the
// path made of it stays inside the folder chosen.
QString SafeFileNamePart(const QString &name);

// The rows of the sheet below its three heading rows: divisions, bill items and quota items.
qint64 ExportRowCount(TDXGCItem *project);
qint64 ExportRowCount(TDWGCItem *unit);

// One workbook per unit project, in list order, in <folder>/<project name>/ (created with
// its parents): <unit name>.xlsx, or <unit name><position from 1>.xlsx when that exists (the
// latter replaced). Gives the files written. The first failure ends the export; workbooks
// already written stay.
Expected<QStringList> ExportExcel(
    TDXGCItem *project, const QString &folder, const ExportProgress &progress = {});

// One workbook with the single sheet above. An existing file of that name is replaced only
// once the new workbook is complete. `done` counts rows already written by earlier workbooks
// of the same export, `total` all of them (0: this unit's rows).
Status ExportExcel(TDWGCItem *unit, const QString &fileName, const ExportProgress &progress = {},
    qint64 done = 0, qint64 total = 0);

} // namespace jss
