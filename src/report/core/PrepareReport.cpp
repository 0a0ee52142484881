#include "report/core/PrepareReport.h"

#include "platform/jet/DataSource.h"
#include "platform/util/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace jss::report {

namespace {

// Stands for the page count until the last page is known.
const QChar totalPagesMark(0xE000);

struct Segment
{
    enum Kind { Literal, Field, Variable, Page, TotalPages, Line, Date, Unknown } kind = Literal;
    QString text; // literal text, or the variable's value
    int field = -1;
};

struct CompiledCell
{
    std::vector<Segment> segments;
    int decimals = -1; // -1: values as they read
    bool hasTotalPages = false;
};

struct Condition
{
    int field = -1;
    bool equal = true;
    QString value;
    bool always = true;
};

int decimalsOf(const QString &format)
{
    if (format.isEmpty())
        return -1;
    const int dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : std::min<int>(static_cast<int>(format.size()) - dot - 1, 10);
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Float
        || t == QMetaType::ULongLong || t == QMetaType::UInt;
}

QString plainText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return FloatToText(v.toDouble());
    return v.toString();
}

// Places on a page are kept in hundredths of a millimetre; the cursor moves on that grid, so a
// band's foot is exactly the next band's top and frames meet.
double snapped(double mm)
{
    return std::round(mm * PageItem::unitsPerMm) / PageItem::unitsPerMm;
}

quint16 units(double mm)
{
    return static_cast<quint16>(
        std::clamp<double>(std::round(mm * PageItem::unitsPerMm), 0, std::numeric_limits<quint16>::max()));
}

class Preparer
{
public:
    Preparer(const ReportTemplate &tpl, const PrepareOptions &options)
        : m_options(options)
    {
        m_out.tpl = tpl;
        for (auto it = options.variables.cbegin(); it != options.variables.cend(); ++it)
            m_variables.insert(it.key().toCaseFolded(), it.value());
        if (!tpl.dataSet.isEmpty() && options.dataSet)
            m_data = options.dataSet(tpl.dataSet);
        if (m_data)
            for (int f = 0; f < m_data->fieldCount(); ++f)
                m_fields.insert(m_data->fieldName(f).toCaseFolded(), f);
        compile();
    }

    Expected<PreparedReport> run()
    {
        const ReportPageSetup &page = m_out.tpl.page;
        m_footerHeight = 0;
        for (const ReportBand &b : bands())
            if (b.kind == BandKind::PageFooter)
                m_footerHeight += b.height;
        m_bodyBottom = page.height() - page.marginBottom - m_footerHeight;

        const int rows = m_data ? m_data->rowCount() : 0;
        m_row = rows > 0 ? 0 : -1;
        // The title opens the first page, above its page header.
        m_out.pages.emplace_back();
        m_y = snapped(m_out.tpl.page.marginTop);
        placeAll(BandKind::Title);
        placeAll(BandKind::PageHeader);
        placeAll(BandKind::ColumnHeader);
        m_bodyOnPage = false;

        std::vector<int> groups; // group header bands, outermost first
        for (int i = 0; i < static_cast<int>(bands().size()); ++i)
            if (bands()[static_cast<size_t>(i)].kind == BandKind::GroupHeader)
                groups.push_back(i);
        std::vector<QString> keys(groups.size());

        for (int r = 0; r < rows; ++r) {
            m_row = r;
            size_t changed = groups.size();
            for (size_t g = 0; g < groups.size(); ++g) {
                const QString key = fieldText(bands()[static_cast<size_t>(groups[g])].groupKey);
                if (r == 0 || key.compare(keys[g], Qt::CaseInsensitive) != 0) {
                    changed = std::min(changed, g);
                }
                keys[g] = key;
            }
            if (r > 0 && changed < groups.size()) {
                m_row = r - 1;
                closeGroups(groups, changed);
                m_row = r;
            }
            if (changed < groups.size())
                keepHeadersWithFirstRow(groups, changed, rows);
            for (size_t g = changed; g < groups.size(); ++g)
                if (matches(groups[g]))
                    place(groups[g]);
            keepHeadingWithNextRow(rows);
            bool printed = false;
            for (int b = 0; b < static_cast<int>(bands().size()); ++b)
                if (bands()[static_cast<size_t>(b)].kind == BandKind::Detail && matches(b)) {
                    if (!printed)
                        ++m_line;
                    printed = true;
                    place(b);
                }
            // The row before stays for the footers that close its groups.
            if (m_options.releaseRows && r % 1024 == 1023)
                m_data->releaseRowsBefore(r - 1);
            if (m_options.progress && (r % 256 == 255 || r + 1 == rows) && !m_options.progress(r + 1, rows))
                return fail(ErrorKind::Cancelled, QStringLiteral("报表准备已取消。"));
        }
        if (rows > 0) {
            m_row = rows - 1;
            closeGroups(groups, 0);
        } else if (!m_data) {
            // A report without a data set (a cover) prints its detail bands once.
            for (int b = 0; b < static_cast<int>(bands().size()); ++b)
                if (bands()[static_cast<size_t>(b)].kind == BandKind::Detail)
                    place(b);
        }
        placeAll(BandKind::Summary);
        finishPage();
        fillTotalPages();
        return std::move(m_out);
    }

private:
    const std::vector<ReportBand> &bands() const { return m_out.tpl.bands; }

    void compile()
    {
        m_cells.resize(bands().size());
        m_conditions.resize(bands().size());
        for (size_t b = 0; b < bands().size(); ++b) {
            const ReportBand &band = bands()[b];
            for (const ReportCell &cell : band.cells)
                m_cells[b].push_back(compileCell(cell));
            Condition &c = m_conditions[b];
            const QString cond = band.condition.trimmed();
            if (cond.isEmpty())
                continue;
            c.always = false;
            int at = cond.indexOf(QLatin1String("<>"));
            int len = 2;
            c.equal = at < 0;
            if (at < 0) {
                at = cond.indexOf(QLatin1Char('='));
                len = 1;
            }
            if (at < 0) {
                c.always = true; // not a condition we understand: print the band
                continue;
            }
            QString name = cond.left(at).trimmed();
            if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
                name = name.mid(1, name.size() - 2);
            c.field = m_fields.value(name.toCaseFolded(), -1);
            c.value = cond.mid(at + len).trimmed();
            if (c.value.size() >= 2
                && (c.value.startsWith(QLatin1Char('\'')) || c.value.startsWith(QLatin1Char('"'))))
                c.value = c.value.mid(1, c.value.size() - 2);
        }
    }

    CompiledCell compileCell(const ReportCell &cell) const
    {
        CompiledCell out;
        out.decimals = decimalsOf(cell.format);
        const QString &t = cell.text;
        qsizetype pos = 0;
        while (pos < t.size()) {
            const qsizetype open = t.indexOf(QLatin1Char('['), pos);
            const qsizetype close = open < 0 ? -1 : t.indexOf(QLatin1Char(']'), open + 1);
            if (open < 0 || close < 0) {
                out.segments.push_back({ Segment::Literal, t.mid(pos), -1 });
                break;
            }
            if (open > pos)
                out.segments.push_back({ Segment::Literal, t.mid(pos, open - pos), -1 });
            const QString name = t.mid(open + 1, close - open - 1).trimmed();
            const QString key = name.toCaseFolded();
            Segment s;
            if (key == u"page#")
                s.kind = Segment::Page;
            else if (key == u"totalpages") {
                s.kind = Segment::TotalPages;
                out.hasTotalPages = true;
            } else if (key == u"line#")
                s.kind = Segment::Line;
            else if (key == u"date")
                s.kind = Segment::Date;
            else if (const auto f = m_fields.constFind(key); f != m_fields.cend()) {
                s.kind = Segment::Field;
                s.field = f.value();
            } else if (const auto v = m_variables.constFind(key); v != m_variables.cend()) {
                s.kind = Segment::Variable;
                s.text = v.value();
            } else {
                s.kind = Segment::Unknown;
            }
            out.segments.push_back(std::move(s));
            pos = close + 1;
        }
        return out;
    }

    QVariant value(int field) const
    {
        if (!m_data || m_row < 0 || field < 0)
            return {};
        return m_data->value(m_row, field);
    }

    QString fieldText(const QString &name) const
    {
        return plainText(value(m_fields.value(name.toCaseFolded(), -1)));
    }

    bool matches(int band) const
    {
        const Condition &c = m_conditions[static_cast<size_t>(band)];
        if (c.always)
            return true;
        const bool same = plainText(value(c.field)).compare(c.value, Qt::CaseInsensitive) == 0;
        return same == c.equal;
    }

    // The text of a cell for the current row; `numeric` when it is one numeric value.
    QString cellText(const ReportCell &cell, const CompiledCell &cc, bool &numeric, double &number) const
    {
        numeric = false;
        if (cc.segments.size() == 1 && cc.segments[0].kind == Segment::Field) {
            const QVariant v = value(cc.segments[0].field);
            if (isNumber(v)) {
                number = v.toDouble();
                if (cell.blankZero && number == 0)
                    return QString();
                numeric = true;
                if (cc.decimals >= 0) {
                    number = RoundFloat(cc.decimals, number);
                    return FormatNumber(cc.decimals, true, number);
                }
                return FloatToText(number);
            }
        }
        QString text;
        for (const Segment &s : cc.segments) {
            switch (s.kind) {
            case Segment::Literal:
            case Segment::Variable:
                text += s.text;
                break;
            case Segment::Field: {
                const QVariant v = value(s.field);
                if (isNumber(v) && cc.decimals >= 0)
                    text += FormatNumber(cc.decimals, !cell.blankZero, v.toDouble());
                else
                    text += plainText(v);
                break;
            }
            case Segment::Page:
                text += QString::number(m_out.pages.size());
                break;
            case Segment::TotalPages:
                text += totalPagesMark;
                break;
            case Segment::Line:
                text += QString::number(m_line);
                break;
            case Segment::Date:
                text += m_options.date.toString(QStringLiteral("yyyy-MM-dd"));
                break;
            case Segment::Unknown:
                break;
            }
        }
        if (cell.blankZero && !text.isEmpty()) {
            bool ok = false;
            if (text.toDouble(&ok) == 0 && ok)
                text.clear();
        }
        return text;
    }

    struct Laid
    {
        QString text;
        bool numeric;
        double number;
    };

    // The height the band takes for the current row, wrapped cells stretching it.
    double bandHeight(int b) const
    {
        const ReportBand &band = bands()[static_cast<size_t>(b)];
        const std::vector<CompiledCell> &cc = m_cells[static_cast<size_t>(b)];
        double height = band.height;
        bool numeric = false;
        double number = 0;
        for (size_t i = 0; i < band.cells.size(); ++i) {
            const ReportCell &cell = band.cells[i];
            if (!cell.wrap)
                continue;
            const QString text = cellText(cell, cc[i], numeric, number);
            if (!text.isEmpty())
                height = std::max(height, cell.y + m_options.measure(cell, text));
        }
        return height;
    }

    // The height of the current row's detail bands; `heading` tells whether one of them keeps
    // with the next row.
    double rowHeight(bool &heading) const
    {
        double height = 0;
        heading = false;
        for (int b = 0; b < static_cast<int>(bands().size()); ++b) {
            const ReportBand &band = bands()[static_cast<size_t>(b)];
            if (band.kind == BandKind::Detail && matches(b)) {
                height += bandHeight(b);
                heading = heading || band.keepWithNext;
            }
        }
        return height;
    }

    bool isHeading() const
    {
        for (int b = 0; b < static_cast<int>(bands().size()); ++b) {
            const ReportBand &band = bands()[static_cast<size_t>(b)];
            if (band.keepWithNext && band.kind == BandKind::Detail && matches(b))
                return true;
        }
        return false;
    }

    // The height of the current row together with the headings' rows after it that keep with
    // it: a unit project's heading, its first division's heading and that division's first row
    // go on one page.
    double rowsKeptTogether(int rows)
    {
        const int first = m_row;
        bool heading = false;
        double need = rowHeight(heading);
        while (heading && m_row + 1 < rows) {
            ++m_row;
            need += rowHeight(heading);
        }
        m_row = first;
        return need;
    }

    // Group headers that would stand alone at a page's foot move to the next page with the
    // first row of their group.
    void keepHeadersWithFirstRow(const std::vector<int> &groups, size_t from, int rows)
    {
        if (!m_bodyOnPage)
            return;
        double need = 0;
        for (size_t g = from; g < groups.size(); ++g)
            if (matches(groups[g]))
                need += bandHeight(groups[g]);
        need += rowsKeptTogether(rows);
        if (m_y + need > m_bodyBottom + 1e-6)
            startPage();
    }

    // A heading row that would end a page moves to the next one with the row after it.
    void keepHeadingWithNextRow(int rows)
    {
        if (!m_bodyOnPage || m_row + 1 >= rows)
            return;
        if (isHeading() && m_y + rowsKeptTogether(rows) > m_bodyBottom + 1e-6)
            startPage();
    }

    // Lays the band out at the cursor: a band that does not fit starts a new page first.
    void place(int b)
    {
        const ReportBand &band = bands()[static_cast<size_t>(b)];
        const std::vector<CompiledCell> &cc = m_cells[static_cast<size_t>(b)];
        std::vector<Laid> laid(band.cells.size());
        double height = band.height;
        for (size_t i = 0; i < band.cells.size(); ++i) {
            const ReportCell &cell = band.cells[i];
            laid[i].text = cellText(cell, cc[i], laid[i].numeric, laid[i].number);
            if (cell.wrap && !laid[i].text.isEmpty())
                height = std::max(height, cell.y + m_options.measure(cell, laid[i].text));
        }
        const bool pageBand = band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter;
        // The bands that open or close a page never start one: headers taller than the page
        // would open page after page.
        if (!pageBand && m_pageStartDepth == 0 && m_y + height > m_bodyBottom + 1e-6 && m_bodyOnPage) {
            startPage();
            // The page number may be on the band itself.
            for (size_t i = 0; i < band.cells.size(); ++i)
                laid[i].text = cellText(band.cells[i], cc[i], laid[i].numeric, laid[i].number);
        }
        PreparedPage &page = m_out.pages.back();
        for (size_t i = 0; i < band.cells.size(); ++i) {
            const ReportCell &cell = band.cells[i];
            double h = cell.height;
            // Cells reaching the band's foot stretch with it, so table frames stay closed.
            if (std::abs(cell.y + cell.height - band.height) < 0.01)
                h = height - cell.y;
            // A wrapped cell is as tall as its text, so no line of it is cut off.
            if (cell.wrap && !laid[i].text.isEmpty())
                h = std::max(h, std::min(m_options.measure(cell, laid[i].text), height - cell.y));
            PageItem item;
            item.top = units(m_y + cell.y);
            item.height = units(h);
            item.textAt = static_cast<quint32>(page.texts.size());
            // No cell shows more than a page holds: a longer text is cut where 16 bits end.
            const QStringView text = QStringView(laid[i].text).left(std::numeric_limits<quint16>::max());
            item.textSize = static_cast<quint16>(text.size());
            page.texts += text;
            item.band = static_cast<quint16>(b);
            item.cell = static_cast<quint16>(i);
            if (laid[i].numeric && page.numbers.size() < PageItem::noNumber) {
                item.numberAt = static_cast<quint16>(page.numbers.size());
                page.numbers.push_back(laid[i].number);
            }
            if (cc[i].hasTotalPages)
                m_totalPending.emplace_back(m_out.pages.size() - 1, page.items.size());
            page.items.push_back(item);
        }
        m_y = snapped(m_y + height);
        if (!pageBand)
            m_bodyOnPage = true;
    }

    void placeAll(BandKind kind)
    {
        for (int b = 0; b < static_cast<int>(bands().size()); ++b)
            if (bands()[static_cast<size_t>(b)].kind == kind)
                place(b);
    }

    void closeGroups(const std::vector<int> &groups, size_t from)
    {
        // Footers close the innermost group first; a footer belongs to the header with its key.
        for (size_t g = groups.size(); g-- > from;) {
            const QString &key = bands()[static_cast<size_t>(groups[g])].groupKey;
            for (int b = 0; b < static_cast<int>(bands().size()); ++b) {
                const ReportBand &band = bands()[static_cast<size_t>(b)];
                if (band.kind == BandKind::GroupFooter
                    && band.groupKey.compare(key, Qt::CaseInsensitive) == 0)
                    place(b);
            }
        }
    }

    void startPage()
    {
        ++m_pageStartDepth;
        finishPage();
        // Pages of a report are much alike: the next one is made room for at once, so its
        // items and texts are neither copied as they grow nor left with room to spare.
        const PreparedPage &last = m_out.pages.back();
        PreparedPage next;
        next.items.reserve(last.items.size());
        next.texts.reserve(last.texts.size() + last.texts.size() / 8);
        next.numbers.reserve(last.numbers.size());
        m_out.pages.push_back(std::move(next));
        m_y = snapped(m_out.tpl.page.marginTop);
        m_bodyOnPage = false;
        placeAll(BandKind::PageHeader);
        placeAll(BandKind::ColumnHeader);
        m_bodyOnPage = false;
        --m_pageStartDepth;
    }

    void finishPage()
    {
        m_y = snapped(m_bodyBottom);
        placeAll(BandKind::PageFooter);
        PreparedPage &page = m_out.pages.back();
        page.items.shrink_to_fit();
        page.texts.squeeze();
        page.numbers.shrink_to_fit();
    }

    // The page count goes in where it was marked; a text that grows moves to the end of its
    // page's texts.
    void fillTotalPages()
    {
        const QString total = QString::number(m_out.pages.size());
        for (const auto &[at, index] : m_totalPending) {
            PreparedPage &page = m_out.pages[at];
            PageItem &item = page.items[index];
            const QString text = page.text(item).toString().replace(totalPagesMark, total);
            item.textAt = static_cast<quint32>(page.texts.size());
            item.textSize
                = static_cast<quint16>(std::min<qsizetype>(text.size(), std::numeric_limits<quint16>::max()));
            page.texts += text;
            page.texts.squeeze();
        }
    }

    const PrepareOptions &m_options;
    PreparedReport m_out;
    QHash<QString, QString> m_variables;
    QHash<QString, int> m_fields;
    jet::DataSource *m_data = nullptr;
    std::vector<std::vector<CompiledCell>> m_cells;
    std::vector<Condition> m_conditions;
    std::vector<std::pair<size_t, size_t>> m_totalPending;
    int m_row = -1;
    int m_line = 0;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_footerHeight = 0;
    bool m_bodyOnPage = false;
    int m_pageStartDepth = 0;
};

} // namespace

Expected<PreparedReport> prepareReport(const ReportTemplate &tpl, const PrepareOptions &options)
{
    const ReportPageSetup &page = tpl.page;
    if (page.height() - page.marginTop - page.marginBottom < 10
        || page.width() - page.marginLeft - page.marginRight < 10)
        return fail(ErrorKind::Invalid, QStringLiteral("报表的页边距太大，页面上放不下内容。"));
    // A placed cell names its band and cell in 16 bits.
    const auto tooMany = [](size_t n) { return n > size_t { std::numeric_limits<quint16>::max() } + 1; };
    if (tooMany(tpl.bands.size())
        || std::any_of(
            tpl.bands.begin(), tpl.bands.end(), [&](const ReportBand &b) { return tooMany(b.cells.size()); }))
        return fail(ErrorKind::Invalid, QStringLiteral("报表的区域或单元格太多。"));
    return Preparer(tpl, options).run();
}

} // namespace jss::report
