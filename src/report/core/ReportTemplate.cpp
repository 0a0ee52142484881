/*
 * Reads and writes report templates as XML. The parser expects a root `report` element carrying
 * the data set alias, then `page` and `band` children, with `cell` elements inside each band; any
 * other element is skipped with its contents. Every number is clamped into a range and band and
 * cell counts are capped, so a damaged file cannot yield an absurd layout; any failure comes back
 * as a Damaged error. `writeTemplate` emits the element and attribute names the reader looks for
 * and leaves out optional attributes whose value equals the reader's default, and the file
 * functions wrap the two with a size check and `fs::replaceFile`.
 */
#include "report/core/ReportTemplate.h"

#include "platform/base/FailureText.h"
#include "platform/fs/SafeWrite.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace jss::report {

namespace {

// Pairs a band kind with its XML name; `bandKindName` and `bandKindFromName` both search the one
// table, so reading and writing agree on the names.
struct KindName
{
    BandKind kind;
    const char *name;
};
// Each of the eight kinds appears once, so a lookup in either direction matches at most one entry.
constexpr KindName kindNames[] = {
    { BandKind::Title, "title" },
    { BandKind::PageHeader, "pageheader" },
    { BandKind::ColumnHeader, "columnheader" },
    { BandKind::GroupHeader, "groupheader" },
    { BandKind::Detail, "detail" },
    { BandKind::GroupFooter, "groupfooter" },
    { BandKind::Summary, "summary" },
    { BandKind::PageFooter, "pagefooter" },
};

// A damaged file must not make a page a kilometre high or a font that fills memory.
constexpr double maxLength = 2000;
// Exceeding either cap rejects the whole file rather than truncating it.
constexpr int maxBands = 2000;
constexpr int maxCells = 2000;

// Missing, empty, non-numeric, infinite or NaN values all give `fallback`; anything else is
// clamped into [lo, hi]. For example, size="500" with range 1..200 gives 200, and size="abc" gives
// the fallback.
double number(const QXmlStreamAttributes &a, const char *name, double fallback, double lo, double hi)
{
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fallback;
    return std::clamp(d, lo, hi);
}

// Only "1" or "true" in any letter case count as set; "yes", "0" or a missing attribute give
// false.
bool flag(const QXmlStreamAttributes &a, const char *name)
{
    const QStringView v = a.value(QLatin1String(name));
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

// Up to ten significant digits with no trailing zeros, so 12.5 is written as "12.5" and 30 as
// "30".
QString num(double d)
{
    return QString::number(d, 'g', 10);
}

// Anything unrecognised, including a missing attribute, means Left; the writer omits `align` for
// Left, so the two agree.
HAlign hAlignOf(QStringView v)
{
    if (v == u"center")
        return HAlign::Center;
    if (v == u"right")
        return HAlign::Right;
    return HAlign::Left;
}

// The default here is Center, the value for which the writer omits `valign`.
VAlign vAlignOf(QStringView v)
{
    if (v == u"top")
        return VAlign::Top;
    if (v == u"bottom")
        return VAlign::Bottom;
    return VAlign::Center;
}

// Width, height and font size fall back to the `ReportCell` defaults when absent or unparsable,
// whereas x and y fall back to 0.
ReportCell readCell(QXmlStreamReader &r)
{
    const QXmlStreamAttributes a = r.attributes();
    ReportCell c;
    c.name = a.value(QLatin1String("name")).toString();
    c.x = number(a, "x", 0, 0, maxLength);
    c.y = number(a, "y", 0, 0, maxLength);
    c.width = number(a, "width", c.width, 0, maxLength);
    c.height = number(a, "height", c.height, 0, maxLength);
    // The font family is replaced only when the attribute exists, so the struct's default survives
    // otherwise.
    if (a.hasAttribute(QLatin1String("font")))
        c.fontFamily = a.value(QLatin1String("font")).toString();
    c.fontSize = number(a, "size", c.fontSize, 1, 200);
    c.bold = flag(a, "bold");
    c.hAlign = hAlignOf(a.value(QLatin1String("align")));
    c.vAlign = vAlignOf(a.value(QLatin1String("valign")));
    c.wrap = flag(a, "wrap");
    // Each of l, t, r, b anywhere in the value turns on one side and other characters are ignored:
    // "bl" frames left and bottom.
    const QStringView frame = a.value(QLatin1String("frame"));
    c.frameLeft = frame.contains(u'l');
    c.frameTop = frame.contains(u't');
    c.frameRight = frame.contains(u'r');
    c.frameBottom = frame.contains(u'b');
    c.format = a.value(QLatin1String("format")).toString();
    c.blankZero = flag(a, "blankzero");
    // Collects the element's text while dropping nested elements, and consumes the end tag, so the
    // caller's `readNextStartElement` continues with the next sibling.
    c.text = r.readElementText(QXmlStreamReader::SkipChildElements);
    return c;
}

} // namespace

// A3 measures 297×420 mm; any other paper name is sized as 210×297. Landscape swaps the two, so A3
// landscape is 420 wide.
double ReportPageSetup::width() const
{
    const double w = paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0 ? 297 : 210;
    const double h = paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0 ? 420 : 297;
    return landscape ? h : w;
}

double ReportPageSetup::height() const
{
    const double w = paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0 ? 297 : 210;
    const double h = paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0 ? 420 : 297;
    return landscape ? w : h;
}

// A value missing from the table is named "detail".
QString bandKindName(BandKind kind)
{
    for (const KindName &k : kindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return QStringLiteral("detail");
}

// Matching ignores case; on no match `kind` is left untouched and the caller must reject the band.
bool bandKindFromName(const QString &name, BandKind &kind)
{
    for (const KindName &k : kindNames)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            kind = k.kind;
            return true;
        }
    return false;
}

namespace {

// A template read from the file at `path` (empty for a text typed into the designer); a failure
// names the file and says how to get a good one back.
Expected<ReportTemplate> readTemplateFrom(const QByteArray &xml, const QString &path)
{
    // Builds a Damaged failure, naming the file only when `path` is non-empty and appending the
    // parser's detail when there is any.
    const auto notATemplate = [&path](const QString &why, const QString &detail = QString()) {
        QString text = path.isEmpty() ? QStringLiteral("报表文件格式不正确：%1").arg(why)
                                      : QStringLiteral("报表文件格式不正确：“%1”%2。").arg(path, why);
        if (!detail.isEmpty())
            text += QStringLiteral("\n详细信息：") + detail;
        return fail(ErrorKind::Damaged, text);
    };
    // The user reads where and why in Chinese; the parser's own words follow as the detail.
    const auto parseError = [&notATemplate](const QXmlStreamReader &r) {
        return notATemplate(xmlErrorPlace(r), r.errorString());
    };
    QXmlStreamReader r(xml);
    // No start element means either a parse error, which is reported with its place, or input with
    // no elements at all, which gets the empty-file message.
    if (!r.readNextStartElement())
        return r.hasError() ? parseError(r) : notATemplate(QStringLiteral("文件是空的"));
    if (r.name() != u"report")
        return notATemplate(QStringLiteral("不是报表模板"));
    ReportTemplate tpl;
    tpl.dataSet = r.attributes().value(QLatin1String("dataset")).toString();
    // Walks the root's children until the root's end tag or an error.
    while (r.readNextStartElement()) {
        if (r.name() == u"page") {
            const QXmlStreamAttributes a = r.attributes();
            if (a.hasAttribute(QLatin1String("paper")))
                tpl.page.paper = a.value(QLatin1String("paper")).toString();
            // Any orientation other than "landscape" means portrait, while paper and margins keep
            // their defaults when their attributes are absent; margins are clamped to 0..100.
            tpl.page.landscape = a.value(QLatin1String("orientation")) == u"landscape";
            tpl.page.marginLeft = number(a, "left", tpl.page.marginLeft, 0, 100);
            tpl.page.marginTop = number(a, "top", tpl.page.marginTop, 0, 100);
            tpl.page.marginRight = number(a, "right", tpl.page.marginRight, 0, 100);
            tpl.page.marginBottom = number(a, "bottom", tpl.page.marginBottom, 0, 100);
            // The page's children are not read, so the reader must be moved past the page's end
            // tag before the loop continues.
            r.skipCurrentElement();
        } else if (r.name() == u"band") {
            if (static_cast<int>(tpl.bands.size()) >= maxBands)
                return notATemplate(QStringLiteral("区域太多"));
            const QXmlStreamAttributes a = r.attributes();
            ReportBand band;
            // A missing or unknown kind rejects the file and quotes the value found.
            if (!bandKindFromName(a.value(QLatin1String("kind")).toString(), band.kind))
                return notATemplate(QStringLiteral("未知的区域类型“%1”").arg(a.value(QLatin1String("kind"))));
            band.name = a.value(QLatin1String("name")).toString();
            band.height = number(a, "height", band.height, 0, maxLength);
            band.groupKey = a.value(QLatin1String("key")).toString();
            band.condition = a.value(QLatin1String("condition")).toString();
            band.keepWithNext = flag(a, "keepwithnext");
            // Reads the band's children; non-cell elements are skipped along with their contents.
            while (r.readNextStartElement()) {
                if (r.name() != u"cell") {
                    r.skipCurrentElement();
                    continue;
                }
                if (static_cast<int>(band.cells.size()) >= maxCells)
                    return notATemplate(QStringLiteral("单元格太多"));
                band.cells.push_back(readCell(r));
            }
            tpl.bands.push_back(std::move(band));
        } else {
            r.skipCurrentElement();
        }
    }
    // `readNextStartElement` returns false both at the end and on an error, so a truncated file is
    // only caught here.
    if (r.hasError())
        return parseError(r);
    return tpl;
}

} // namespace

// Without a path, failure messages omit the file name.
Expected<ReportTemplate> readTemplate(const QByteArray &xml)
{
    return readTemplateFrom(xml, QString());
}

// Output uses auto-formatting with one-space indentation. Flags, names, group key, condition,
// format and non-default alignments are written only when set, matching the reader's defaults.
QByteArray writeTemplate(const ReportTemplate &tpl)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("dataset"), tpl.dataSet);
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), tpl.page.paper);
    w.writeAttribute(QStringLiteral("orientation"),
        tpl.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(tpl.page.marginLeft));
    w.writeAttribute(QStringLiteral("top"), num(tpl.page.marginTop));
    w.writeAttribute(QStringLiteral("right"), num(tpl.page.marginRight));
    w.writeAttribute(QStringLiteral("bottom"), num(tpl.page.marginBottom));
    w.writeEndElement();
    for (const ReportBand &b : tpl.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        if (!b.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.groupKey.isEmpty())
            w.writeAttribute(QStringLiteral("key"), b.groupKey);
        if (!b.condition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b.condition);
        if (b.keepWithNext)
            w.writeAttribute(QStringLiteral("keepwithnext"), QStringLiteral("1"));
        for (const ReportCell &c : b.cells) {
            w.writeStartElement(QStringLiteral("cell"));
            if (!c.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), c.name);
            w.writeAttribute(QStringLiteral("x"), num(c.x));
            w.writeAttribute(QStringLiteral("y"), num(c.y));
            w.writeAttribute(QStringLiteral("width"), num(c.width));
            w.writeAttribute(QStringLiteral("height"), num(c.height));
            // Font family and size are written for every cell, even when the family is empty.
            w.writeAttribute(QStringLiteral("font"), c.fontFamily);
            w.writeAttribute(QStringLiteral("size"), num(c.fontSize));
            if (c.bold)
                w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
            if (c.hAlign != HAlign::Left)
                w.writeAttribute(QStringLiteral("align"),
                    c.hAlign == HAlign::Center ? QStringLiteral("center") : QStringLiteral("right"));
            if (c.vAlign != VAlign::Center)
                w.writeAttribute(QStringLiteral("valign"),
                    c.vAlign == VAlign::Top ? QStringLiteral("top") : QStringLiteral("bottom"));
            if (c.wrap)
                w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
            if (c.framed()) {
                QString f;
                if (c.frameLeft)
                    f += QLatin1Char('l');
                if (c.frameTop)
                    f += QLatin1Char('t');
                if (c.frameRight)
                    f += QLatin1Char('r');
                if (c.frameBottom)
                    f += QLatin1Char('b');
                // Letters always go in l, t, r, b order; the reader only tests for their presence.
                w.writeAttribute(QStringLiteral("frame"), f);
            }
            if (!c.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), c.format);
            if (c.blankZero)
                w.writeAttribute(QStringLiteral("blankzero"), QStringLiteral("1"));
            // The writer escapes markup characters, so any cell text survives the round trip
            // through `readElementText`.
            w.writeCharacters(c.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Expected<ReportTemplate> loadTemplateFile(const QString &path)
{
    QFile f(path);
    // Every open failure is reported as NotFound with the path.
    if (!f.open(QIODevice::ReadOnly))
        return fail(ErrorKind::NotFound, QStringLiteral("报表文件%1不存在").arg(path));
    // Templates are a few kilobytes; a huge file is not one of ours.
    if (f.size() > 16 * 1024 * 1024)
        return fail(ErrorKind::Damaged, QStringLiteral("报表文件%1太大").arg(path));
    return readTemplateFrom(f.readAll(), path);
}

// Serialises the template and hands the bytes to `fs::replaceFile`; a failure becomes an Io error
// quoting the path and the underlying message, and success returns an empty Status.
Status saveTemplateFile(const QString &path, const ReportTemplate &tpl)
{
    if (const Status written = fs::replaceFile(path, writeTemplate(tpl)); !written)
        return fail(ErrorKind::Io, QStringLiteral("保存报表文件%1失败：%2").arg(path, written.message()));
    return {};
}

} // namespace jss::report
