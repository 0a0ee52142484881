#pragma once

namespace jss::ui {

// Maps the Windows font names that layouts, reports and settings name ("宋体", "黑体") to the
// CJK fonts installed with the program, so Chinese text renders on every machine, and leaves
// text unshaped where shaping is only cosmetic. Called
// once at start-up, after the application object exists.
void setUpFonts();

} // namespace jss::ui
