#include "workspace/reports/ReportBusy.h"

namespace jss {

bool ReportBusy = false;

} // namespace jss
