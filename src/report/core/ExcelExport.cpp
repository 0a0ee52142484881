#include "report/core/ExcelExport.h"

#include "platform/excel/XlsxWorkbook.h"
#include "report/core/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace jss::report {

namespace {

// Edges closer than this are one edge: templates place cells to a tenth of a millimetre.
constexpr double snap = 0.2;

std::vector<double> edgesOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double d : v)
        if (out.empty() || d - out.back() > snap)
            out.push_back(d);
    return out;
}

int indexOf(const std::vector<double> &edges, double d)
{
    const auto it = std::lower_bound(edges.begin(), edges.end(), d - snap);
    return static_cast<int>(it - edges.begin());
}

excel::CellStyle styleOf(const ReportCell &c, bool numeric)
{
    excel::CellStyle s;
    s.font = c.fontFamily;
    s.size = c.fontSize;
    s.bold = c.bold;
    s.align = c.hAlign == HAlign::Center ? excel::Align::Center
        : c.hAlign == HAlign::Right      ? excel::Align::Right
                                         : excel::Align::Left;
    s.vAlign = c.vAlign == VAlign::Top ? excel::VAlign::Top
        : c.vAlign == VAlign::Bottom   ? excel::VAlign::Bottom
                                       : excel::VAlign::Center;
    s.wrap = c.wrap;
    s.left = c.frameLeft;
    s.top = c.frameTop;
    s.right = c.frameRight;
    s.bottom = c.frameBottom;
    if (numeric && !c.format.isEmpty())
        s.numberFormat = c.format;
    return s;
}

} // namespace

Status exportWorkbook(const PreparedReport &report, const QString &path, TaskProgress *progress)
{
    Expected<std::unique_ptr<excel::XlsxWorkbook>> created = excel::XlsxWorkbook::create(path);
    if (!created)
        return created.failure();
    excel::XlsxWorkbook &book = **created;
    // A report has a few template cells and many thousand placed cells: each template cell's
    // style is made once, not for every cell placed.
    std::unordered_map<quint64, int> styles;
    const auto styleIdOf = [&](const PageItem &i, const ReportCell &cell, bool numeric) {
        const quint64 key = (quint64(i.band) << 17) | (quint64(i.cell) << 1) | (numeric ? 1 : 0);
        auto known = styles.find(key);
        if (known == styles.end())
            known = styles.emplace(key, book.styleId(styleOf(cell, numeric))).first;
        return known->second;
    };
    const auto pages = static_cast<qint64>(report.pages.size());
    const auto stopped = [&] {
        book.discard();
        return fail(ErrorKind::Cancelled, QStringLiteral("导出Excel已取消。"));
    };
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (progress && !progress->step(static_cast<qint64>(p), pages))
            return stopped();
        const PreparedPage &page = report.pages[p];
        const int sheet = book.addSheet(QStringLiteral("第%1页").arg(p + 1));
        const ReportPageSetup &setup = report.tpl.page;
        // The sheet's columns begin at the page's first cell: the template's margins are the sheet's.
        book.setPageSetup(
            sheet, setup.landscape, setup.marginLeft, setup.marginTop, setup.marginRight, setup.marginBottom);
        std::vector<double> xs, ys;
        for (const PageItem &i : page.items) {
            const QRectF at = report.rectOf(i);
            xs.push_back(at.left());
            xs.push_back(at.right());
            ys.push_back(at.top());
            ys.push_back(at.bottom());
        }
        const std::vector<double> cols = edgesOf(std::move(xs));
        const std::vector<double> rows = edgesOf(std::move(ys));
        // Excel's column unit is about the width of a digit: 1.9 mm in its default font.
        for (size_t c = 0; c + 1 < cols.size(); ++c)
            book.setColumnWidth(sheet, static_cast<int>(c), (cols[c + 1] - cols[c]) / 1.9);
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            book.setRowHeight(sheet, static_cast<int>(r), (rows[r + 1] - rows[r]) / mmPerPoint);

        // A cell that overlaps one already written is left out: merged blocks cannot overlap.
        const size_t width = cols.size();
        std::vector<bool> taken(cols.size() * rows.size(), false);
        for (const PageItem &i : page.items) {
            const ReportCell &cell = report.cellOf(i);
            const QStringView text = page.text(i);
            if (text.isEmpty() && !cell.framed())
                continue;
            const QRectF at = report.rectOf(i);
            const int c1 = indexOf(cols, at.left());
            const int c2 = std::max(c1, indexOf(cols, at.right()) - 1);
            const int r1 = indexOf(rows, at.top());
            const int r2 = std::max(r1, indexOf(rows, at.bottom()) - 1);
            bool free = true;
            for (int r = r1; r <= r2 && free; ++r)
                for (int c = c1; c <= c2 && free; ++c)
                    free = !taken[static_cast<size_t>(r) * width + static_cast<size_t>(c)];
            if (!free)
                continue;
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    taken[static_cast<size_t>(r) * width + static_cast<size_t>(c)] = true;
            const bool numeric = page.numeric(i);
            const int style = styleIdOf(i, cell, numeric);
            const bool merged = c2 > c1 || r2 > r1;
            if (numeric) {
                if (merged)
                    book.mergeNumber(sheet, r1, c1, r2, c2, page.value(i), style);
                else
                    book.writeNumber(sheet, r1, c1, page.value(i), style);
            } else if (merged) {
                book.mergeText(sheet, r1, c1, r2, c2, text, style);
            } else {
                book.writeText(sheet, r1, c1, text, style);
            }
        }
    }
    // Packing the sheets into the file is the library's, and cannot be stopped midway; a stop
    // asked meanwhile still leaves the target as it was.
    if (progress && !progress->stage(QStringLiteral("正在写入Excel文件......")))
        return stopped();
    if (!progress)
        return book.close();
    return book.close([progress] { return !progress->stopRequested(); });
}

} // namespace jss::report
