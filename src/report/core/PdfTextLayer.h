#pragma once

#include <QByteArray>

namespace jss::report {

// Mends the text layer of a PDF written by Qt's PDF engine, so its text can be searched and
// copied as it was drawn. Qt maps each embedded glyph back to the lowest code point of the font
// that shows it, and the CJK fonts draw 工, 一, 人, 日, 页 ... with the same glyph as the radicals
// ⼯, ⼀, ⼈, ⽇, ⻚ (U+2E80 to U+2FDF) and strokes (U+31C0 and up), so those came out of every
// copy. The mend rewrites each such entry of the fonts' ToUnicode maps to the ideograph, and
// the stream lengths and the cross-reference table with it. A file of any other shape is
// returned unchanged.
QByteArray mendPdfTextLayer(const QByteArray &pdf);

// The ideograph a CJK radical or stroke stands for; other code points unchanged.
char16_t ideographOfRadical(char16_t c);

} // namespace jss::report
