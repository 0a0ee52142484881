#pragma once

namespace jss {

// Set while the print page prepares a report: the structure tree refuses a change of selection
// meanwhile, because the busy window lets messages run. GUI thread only.
extern bool ReportBusy;

} // namespace jss
