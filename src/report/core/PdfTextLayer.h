#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace jss::report {

// What was drawn with one font of the PDF, as only the drawing side knows it.
struct PdfFontText
{
    // The code point Qt names a shared glyph by (the lowest one the font maps to it) and the
    // text that was drawn with that glyph.
    QHash<char16_t, QString> drawnFor;
    // Texts drawn with glyphs that no code point of the basic plane maps to (characters beyond
    // it), in the order they were first drawn: Qt numbers a font's glyphs in that order and
    // leaves these out of the font's map.
    QStringList unnamed;
};

// By the font's PostScript name, as the PDF's fonts carry it.
using PdfTextHints = QHash<QByteArray, PdfFontText>;

// Mends the text layer of a PDF written by Qt's PDF engine, so its text can be searched and
// copied as it was drawn. Qt maps each embedded glyph back to the lowest code point of the font
// that shows it, and the CJK fonts draw 工, 一, 人, 日, 页 ... with the same glyph as the radicals
// ⼯, ⼀, ⼈, ⽇, ⻚ (U+2E80 to U+2FDF) and strokes (U+31C0 and up), so those came out of every
// copy; it names no glyph by a character beyond the basic plane, so those were lost. The mend
// rewrites the fonts' ToUnicode maps from what was drawn (`hints`, for the fonts it names), or
// else each radical to its ideograph, and the stream lengths and the cross-reference table with
// them. A file of any other shape is returned unchanged.
QByteArray mendPdfTextLayer(const QByteArray &pdf, const PdfTextHints &hints = {});

// The ideograph a CJK radical or stroke stands for; other code points unchanged.
char16_t ideographOfRadical(char16_t c);

} // namespace jss::report
