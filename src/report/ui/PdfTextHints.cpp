/*
 * Collects, for each font the report's cells use, the non-ASCII characters the pages draw with it
 * and how they map back through the font's glyphs. Fonts are named by the PostScript name read
 * from their raw name table, and cells sharing a name share one Face. pdfTextHints first resolves
 * every template cell to its Face, then marks each character of each placed item, and finally lets
 * each Face fill the hints under its name. Those hints are characters whose glyph Qt would name by
 * a different, lower code point, and glyphs with no basic-plane code point at all.
 */
#include "report/ui/PdfTextHints.h"

#include "report/ui/PageRenderer.h"

#include <QRawFont>
#include <QtEndian>

#include <memory>
#include <vector>

namespace jss::report {

namespace {

// The PostScript name (name record 6) of a font, as a PDF's fonts are named.
QByteArray postScriptName(const QRawFont &font)
{
    // Reads the OpenType name table: the record count at byte 2, the string-storage offset at byte
    // 4, then 12-byte records of platform, encoding, language, name id, length and offset. Reads
    // past the end give 0 instead of failing.
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return {};
    const auto u16 = [&table](qsizetype at) {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : quint16(0);
    };
    const int count = u16(2);
    const qsizetype strings = u16(4);
    QByteArray mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (u16(record + 6) != 6)
            continue;
        const quint16 platform = u16(record), length = u16(record + 8), offset = u16(record + 10);
        const qsizetype at = strings + offset;
        if (at + length > table.size())
            continue;
        const QByteArray bytes = table.mid(at, length);
        // A Unicode or Windows record is returned at once; a Mac record is only kept as the
        // fallback, and a later Mac record replaces an earlier one.
        if (platform == 1)
            mac = bytes;
        else if (platform == 3 || platform == 0) {
            // These records are UTF-16BE, so keeping each pair's low byte yields the ASCII name,
            // e.g. bytes 00 41 become A. A trailing odd byte is dropped.
            QByteArray out;
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                out += bytes[k + 1];
            return out;
        }
    }
    return mac;
}

bool isIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || c >= 0x20000;
}

// One font as the PDF engine meets it, and the characters the report draws with it.
struct Face
{
    QRawFont font;
    QByteArray name;
    // One flag per Unicode code point, indexed by the code point itself.
    std::vector<bool> drawn = std::vector<bool>(0x110000, false);
    std::vector<char32_t> beyondPlane; // in the order first drawn

    quint32 glyph(char32_t c) const
    {
        const QList<quint32> g = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
        // 0 stands both for an unmapped character and for one the font turns into more than one
        // glyph.
        return g.size() == 1 ? g[0] : 0;
    }

    // The lowest code point of the basic plane the font maps to each glyph, as Qt names glyphs.
    QHash<quint32, char16_t> lowestCodes() const
    {
        // Every basic-plane code point from 1 up, minus the 2048 surrogates, so string order is
        // code point order and the first hit for each glyph is its lowest code.
        QString all;
        all.reserve(0x10000 - 0x800);
        for (char32_t c = 1; c < 0x10000; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                all += QChar(static_cast<char16_t>(c));
        const QList<quint32> glyphs = font.glyphIndexesForString(all);
        QHash<quint32, char16_t> out;
        // If shaping did not give exactly one glyph per character, indexes no longer line up with
        // code points, so nothing is trusted and the map stays empty.
        if (glyphs.size() != all.size())
            return out;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (glyphs[i] != 0 && !out.contains(glyphs[i]))
                out.insert(glyphs[i], all[i].unicode());
        return out;
    }

    void add(PdfFontText &hints) const
    {
        const QHash<quint32, char16_t> lowest = lowestCodes();
        QHash<quint32, bool> named;
        const auto drawnWith = [&](char32_t c) {
            const quint32 g = glyph(c);
            if (g == 0)
                return;
            const auto low = lowest.constFind(g);
            // A glyph with no basic-plane code point is listed once, by the first character drawn
            // with it.
            if (low == lowest.cend()) {
                if (!named.contains(g)) {
                    named.insert(g, true);
                    hints.unnamed << QString::fromUcs4(&c, 1);
                }
                return;
            }
            if (*low == c)
                return;
            // Two characters drawn with one glyph read back as one of them: the ideograph.
            const auto was = hints.drawnFor.constFind(*low);
            // The first character claims the lower code point; a later one replaces it only when
            // it is an ideograph and the held one is not. E.g. low code L is held by non-ideograph
            // X, then ideograph Y arrives: L now reads back as Y.
            if (was != hints.drawnFor.cend() && (isIdeograph(was->toUcs4().value(0)) || !isIdeograph(c)))
                return;
            hints.drawnFor.insert(*low, QString::fromUcs4(&c, 1));
        };
        // Basic-plane characters go in code point order, then supplementary ones in first-drawn
        // order, so which character claims a code point does not depend on page order.
        for (char32_t c = 0x80; c < 0x10000; ++c)
            if (drawn[c])
                drawnWith(c);
        for (const char32_t c : beyondPlane)
            drawnWith(c);
        // A radical drawn alone with its glyph keeps its own code point.
        for (auto it = hints.drawnFor.begin(); it != hints.drawnFor.end();)
            it = drawn[it.key()] && !isIdeograph(it->toUcs4().value(0)) ? hints.drawnFor.erase(it)
                                                                        : std::next(it);
    }
};

} // namespace

PdfTextHints pdfTextHints(const PreparedReport &report)
{
    std::vector<std::unique_ptr<Face>> faces;
    // Each template cell's face, found once: a report places millions of cells.
    std::vector<std::vector<Face *>> faceOf(report.tpl.bands.size());
    // faceOf mirrors the template: faceOf[b][c] is band b's cell c, and it is null when the font
    // is invalid or has no PostScript name.
    for (size_t b = 0; b < report.tpl.bands.size(); ++b)
        for (const ReportCell &cell : report.tpl.bands[b].cells) {
            const QRawFont font = QRawFont::fromFont(cellFont(cell));
            const QByteArray name = font.isValid() ? postScriptName(font) : QByteArray();
            Face *face = nullptr;
            for (const auto &f : faces)
                if (f->name == name)
                    face = f.get();
            if (!face && !name.isEmpty()) {
                faces.push_back(std::make_unique<Face>());
                faces.back()->font = font;
                faces.back()->name = name;
                face = faces.back().get();
            }
            faceOf[b].push_back(face);
        }
    for (const PreparedPage &page : report.pages)
        for (const PageItem &item : page.items) {
            // Items index the template's bands and cells, so both indexes must be in range; items
            // whose cell has no face add no hints.
            Face *face = faceOf[item.band][item.cell];
            if (!face)
                continue;
            const QStringView text = page.text(item);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t u = text[i].unicode();
                // ASCII never reaches the hints, since add starts at 0x80.
                if (u < 0x80)
                    continue;
                char32_t c = u;
                // A valid surrogate pair becomes one supplementary code point, listed in
                // beyondPlane only on its first appearance; an unpaired surrogate is marked as it
                // stands.
                if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
                    ++i;
                    if (!face->drawn[c])
                        face->beyondPlane.push_back(c);
                }
                face->drawn[c] = true;
            }
        }
    PdfTextHints hints;
    for (const auto &f : faces)
        f->add(hints[f->name]);
    return hints;
}

} // namespace jss::report
