#pragma once

#include "report/core/PageModel.h"
#include "report/core/PdfTextLayer.h"

namespace jss::report {

// What the report draws with each font, for mending the text layer of its PDF: the characters
// whose glyphs the font shares with a lower code point, and those beyond the basic plane.
PdfTextHints pdfTextHints(const PreparedReport &report);

} // namespace jss::report
