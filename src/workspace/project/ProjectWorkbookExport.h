#pragma once

#include "platform/base/Expected.h"

#include <QStringList>

class QWidget;

namespace jss {

class TDXGCItem;

// "导出Excel(海迈格式)...": the folder browser (at the program's "Excel" folder when there is
// one), then one workbook per unit project under a progress bar that can stop the export;
// a stopped export keeps the workbooks it finished and nothing of the one it was writing.
// Gives the files written; Cancelled when the browser was cancelled or the bar stopped. Any
// other failure is shown to the user as well.
Expected<QStringList> acExportExcelHYMakeExecute(QWidget *parent, TDXGCItem *project);

} // namespace jss
