/*
 * Tests prepareReport, which lays a ReportTemplate's bands out on pages using rows from a data
 * source looked up by alias, and returns the placed items or an error. Sheet builds a template of
 * title, page header, column header, detail and page footer over an in-memory data set. Each test
 * adds rows or bands, prepares, and reads texts, rectangles and values back page by page. The
 * cases cover page breaks, formats, conditions, groups, wrapping, released rows, cancellation,
 * oversized headers and the cell limit.
 */
#include "report/core/PrepareReport.h"

#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

// 编号/名称/数量 rows; 类型 3 rows are bills, 5 lines.
struct Sheet
{
    // Cells name fields in brackets; for example, [数量] reads the third column.
    RowsDataSource rows { { QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
        QStringLiteral("类型"), QStringLiteral("分部名称") } };
    ReportTemplate tpl;
    PrepareOptions options;

    Sheet()
    {
        // Bands sit at 0 title, 1 page header, 2 column header, 3 detail and 4 page footer, which
        // is why the tests refer to band 3 as the detail row.
        tpl.dataSet = QStringLiteral("工程量计算式");
        tpl.bands.push_back(
            band(BandKind::Title, 12, { cell(0, 180, QStringLiteral("[工程名称]工程量计算书"), false) }));
        tpl.bands.push_back(band(BandKind::PageHeader, 8,
            { cell(0, 180, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"), false) }));
        tpl.bands.push_back(band(BandKind::ColumnHeader, 6,
            { cell(0, 30, QStringLiteral("编号")), cell(30, 120, QStringLiteral("名称")),
                cell(150, 30, QStringLiteral("数量")) }));
        tpl.bands.push_back(band(BandKind::Detail, 6,
            { cell(0, 30, QStringLiteral("[编号]")), cell(30, 120, QStringLiteral("[名称]")),
                cell(150, 30, QStringLiteral("[数量]")) }));
        // The quantity cell shows three decimals, so 1.5 prints as "1.500".
        tpl.bands.back().cells[2].format = QStringLiteral("0.000");
        tpl.bands.push_back(band(BandKind::PageFooter, 6, { cell(0, 180, QStringLiteral("[DATE]"), false) }));
        // 工程名称 comes from a variable rather than a field, so the title reads "教学楼工程量计算书".
        options.variables.insert(QStringLiteral("工程名称"), QStringLiteral("教学楼"));
        // Only the template's alias is served; any other alias yields nullptr.
        options.dataSet = [this](const QString &alias) -> jet::DataSource * {
            return alias == QStringLiteral("工程量计算式") ? &rows : nullptr;
        };
        // A fixed date lets the footer's [DATE] text be compared exactly.
        options.date = QDate(2026, 3, 1);
    }

    void addRows(int n)
    {
        // Row i gets code B(i+1), quantity 1.5*i and 类型 3, and every row belongs to the one group
        // "D".
        for (int i = 0; i < n; ++i)
            rows.add({ QStringLiteral("B%1").arg(i + 1), QStringLiteral("项目%1").arg(i + 1), 1.5 * i, 3,
                QStringLiteral("D") });
    }

    // A failed preparation is reported through EXPECT and yields an empty report, so the test goes
    // on and fails on its own checks.
    PreparedReport prepare()
    {
        Expected<PreparedReport> r = prepareReport(tpl, options);
        EXPECT_TRUE(r.ok()) << (r ? QString() : r.message()).toStdString();
        return r ? std::move(*r) : PreparedReport {};
    }
};

// The texts of all items on a page, in placement order.
QStringList textsOf(const PreparedReport &r, int page)
{
    QStringList out;
    const PreparedPage &p = r.pages[static_cast<size_t>(page)];
    for (const PageItem &i : p.items)
        out << p.text(i).toString();
    return out;
}

TEST(PrepareReport, ManyRowsBreakPagesWithHeadersAndFootersOnEach)
{
    Sheet s;
    s.addRows(200);
    const PreparedReport r = s.prepare();
    // A4 297 mm - margins 30 - page header 8 - footer 6 - column header 6 = 247 mm: 41 rows a page,
    // two rows fewer on the first page for its title.
    ASSERT_EQ(r.pages.size(), 5u);
    // Detail rows must end above the footer: 297 less the 15 bottom margin less the 6 footer =
    // 276.
    const double bottom = 297 - 15 - 6;
    int details = 0;
    for (size_t p = 0; p < r.pages.size(); ++p) {
        const QStringList texts = textsOf(r, static_cast<int>(p));
        // The page header shows the page number and the total of 5, which is known only after
        // every page has been laid out.
        EXPECT_EQ(texts[p == 0 ? 1 : 0], QStringLiteral("第%1页 共5页").arg(p + 1))
            << "title first on page 1";
        EXPECT_TRUE(texts.contains(QStringLiteral("编号"))) << "column header on page " << p + 1;
        EXPECT_EQ(texts.back(), QStringLiteral("2026-03-01"));
        for (const PageItem &i : r.pages[p].items) {
            if (i.band != 3)
                continue;
            EXPECT_LE(r.rectOf(i).bottom(), bottom + 1e-6);
            // Counting cell 0 of band 3 counts each detail row exactly once.
            details += i.cell == 0;
        }
    }
    EXPECT_EQ(details, 200);
    EXPECT_EQ(textsOf(r, 0)[0], QStringLiteral("教学楼工程量计算书"));
    // Rows continue on the next page in order: the first row of page 2 follows the last of page 1.
    const QStringList p1 = textsOf(r, 0), p2 = textsOf(r, 1);
    // Codes are B plus a number, so the last code on page 1 and the first on page 2 must be
    // consecutive.
    const int last1 = p1.lastIndexOf(QRegularExpression(QStringLiteral("^B\\d+$")));
    const int first2 = p2.indexOf(QRegularExpression(QStringLiteral("^B\\d+$")));
    EXPECT_EQ(p1[last1].mid(1).toInt() + 1, p2[first2].mid(1).toInt());
}

TEST(PrepareReport, ValuesFollowTheCellsFormat)
{
    Sheet s;
    // Two extra detail cells: a running line number, and the quantity again, without a format but
    // with blankZero.
    s.tpl.bands[3].cells.push_back(cell(180, 10, QStringLiteral("[LINE#]")));
    s.tpl.bands[3].cells.push_back(cell(190, 10, QStringLiteral("[数量]")));
    s.tpl.bands[3].cells.back().blankZero = true;
    s.rows.add({ QStringLiteral("B1"), QStringLiteral("x"), 2.0, 3, QStringLiteral("D") });
    s.rows.add({ QStringLiteral("B2"), QStringLiteral("y"), 0.0, 3, QStringLiteral("D") });
    s.rows.add({ QStringLiteral("B3"), QStringLiteral("z"), 2.6745, 3, QStringLiteral("D") });
    const PreparedReport r = s.prepare();
    std::vector<const PageItem *> qty, line, blank;
    for (const PageItem &i : r.pages[0].items)
        if (i.band == 3 && i.cell == 2)
            qty.push_back(&i);
        else if (i.band == 3 && i.cell == 3)
            line.push_back(&i);
        else if (i.band == 3 && i.cell == 4)
            blank.push_back(&i);
    ASSERT_EQ(qty.size(), 3u);
    const struct
    {
        QString qty, line, blank;
        double value;
    } expected[]
        = { { "2.000", "1", "2", 2.0 }, { "0.000", "2", "", 0.0 }, { "2.675", "3", "2.6745", 2.675 } };
    for (size_t k = 0; k < 3; ++k) {
        const PreparedPage &p = r.pages[0];
        EXPECT_EQ(p.text(*qty[k]).toString(), expected[k].qty);
        EXPECT_TRUE(p.numeric(*qty[k]));
        EXPECT_DOUBLE_EQ(p.value(*qty[k]), expected[k].value);
        EXPECT_EQ(p.text(*line[k]).toString(), expected[k].line);
        EXPECT_EQ(p.text(*blank[k]).toString(), expected[k].blank);
    }
}

TEST(PrepareReport, ConditionsAndGroupsChooseTheBands)
{
    Sheet s;
    // Band 3 now prints only bills (类型 3); the band inserted at 4 prints the other rows, indented.
    s.tpl.bands[3].condition = QStringLiteral("[类型]=3");
    s.tpl.bands.insert(s.tpl.bands.begin() + 4,
        band(BandKind::Detail, 6, { cell(0, 180, QStringLiteral("  [名称]")) }, QStringLiteral("类型<>3")));
    // After the three inserts the bands run title, page header, column header, group header, bill
    // detail, other detail, group footer, page footer.
    s.tpl.bands.insert(s.tpl.bands.begin() + 3,
        band(BandKind::GroupHeader, 6, { cell(0, 180, QStringLiteral("分部：[分部名称]")) }, {},
            QStringLiteral("分部名称")));
    s.tpl.bands.insert(s.tpl.bands.begin() + 6,
        band(BandKind::GroupFooter, 6, { cell(0, 180, QStringLiteral("[分部名称]小计")) }, {},
            QStringLiteral("分部名称")));
    s.rows.add({ QStringLiteral("B1"), QStringLiteral("挖土"), 1.0, 3, QStringLiteral("土方") });
    s.rows.add({ QString(), QStringLiteral("2*3"), 6.0, 5, QStringLiteral("土方") });
    s.rows.add({ QStringLiteral("B2"), QStringLiteral("砌墙"), 2.0, 3, QStringLiteral("砌筑") });
    // Skips the five texts of the title, the page header and the three column headers, and takes
    // the twelve that follow, up to the footer date.
    const QStringList body = textsOf(s.prepare(), 0).mid(5, 12);
    EXPECT_EQ(body,
        (QStringList { "分部：土方", "B1", "挖土", "1.000", "  2*3", "土方小计", "分部：砌筑", "B2", "砌墙",
            "2.000", "砌筑小计", "2026-03-01" }));
}

// Where a group header lands: never alone at a page's foot, always with its group's first row.
TEST(PrepareReport, AGroupHeaderMovesToTheNextPageWithItsFirstRow)
{
    // Rows before the group fill the page up to 0..3 detail heights above the body's foot.
    for (int spare = 0; spare <= 3; ++spare) {
        Sheet s;
        s.tpl.bands.insert(s.tpl.bands.begin() + 3,
            band(BandKind::GroupHeader, 6, { cell(0, 180, QStringLiteral("分部：[分部名称]")) }, {},
                QStringLiteral("分部名称")));
        // A4: 297 mm less 15 mm margins and the 6 mm footer; title 12, page header 8, columns 6.
        const int fit = static_cast<int>((297.0 - 30 - 6 - 12 - 8 - 6 - 6) / 6); // rows under A's header
        // The body is 235 high, and A's header plus 38 − spare rows fill 234 − 6·spare of it,
        // leaving 1 + 6·spare. With spare 0 neither B's header nor B1 fits; with spare 1 the 7
        // left fits the header alone, so it must move with B1; with spare 2 both fit.
        for (int i = 0; i < fit - spare; ++i)
            s.rows.add(
                { QStringLiteral("A%1").arg(i), QStringLiteral("甲"), 1.0, 3, QStringLiteral("A场地") });
        s.rows.add({ QStringLiteral("B1"), QStringLiteral("乙"), 1.0, 3, QStringLiteral("B场地") });
        const PreparedReport r = s.prepare();
        for (size_t p = 0; p < r.pages.size(); ++p) {
            const QStringList t = textsOf(r, static_cast<int>(p));
            const qsizetype header = t.indexOf(QStringLiteral("分部：B场地"));
            // Wherever B's header lands, the next text on that page must be B1.
            if (header >= 0) {
                EXPECT_EQ(t.value(header + 1), QStringLiteral("B1")) << "spare " << spare << " page " << p;
            }
        }
    }
}

// A group header with a condition prints only where the condition holds (a unit project's
// heading only where the rows name their unit project).
TEST(PrepareReport, AGroupHeadersConditionDecidesWhetherItPrints)
{
    Sheet s;
    // The header prints only where 分部名称 is not empty: B1 has no group name and so gets no header,
    // while 砌筑 gets one.
    s.tpl.bands.insert(s.tpl.bands.begin() + 3,
        band(BandKind::GroupHeader, 6, { cell(0, 180, QStringLiteral("[分部名称]")) },
            QStringLiteral("分部名称<>''"), QStringLiteral("分部名称")));
    s.rows.add({ QStringLiteral("B1"), QStringLiteral("挖土"), 1.0, 3, QString() });
    s.rows.add({ QStringLiteral("B2"), QStringLiteral("砌墙"), 2.0, 3, QStringLiteral("砌筑") });
    EXPECT_EQ(textsOf(s.prepare(), 0).mid(5, 7),
        (QStringList { "B1", "挖土", "1.000", "砌筑", "B2", "砌墙", "2.000" }));
}

TEST(PrepareReport, WrappedTextStretchesTheBandAndItsFrames)
{
    Sheet s;
    // Only the name cell wraps; 60 characters cannot fit on one line of the 120-wide cell.
    s.tpl.bands[3].cells[1].wrap = true;
    s.rows.add({ QStringLiteral("B1"), QString(60, QChar(0x571F)), 1.0, 3, QString() });
    s.rows.add({ QStringLiteral("B2"), QStringLiteral("短"), 1.0, 3, QString() });
    const PreparedReport r = s.prepare();
    std::vector<QRectF> code;
    for (const PageItem &i : r.pages[0].items)
        if (i.band == 3 && i.cell == 0)
            code.push_back(r.rectOf(i));
    ASSERT_EQ(code.size(), 2u);
    // The code cell on the same row grows with the wrapped name, and the next row starts at its
    // bottom with the usual height of 6.
    EXPECT_GT(code[0].height(), 6.0);
    EXPECT_DOUBLE_EQ(code[1].top(), code[0].bottom());
    EXPECT_DOUBLE_EQ(code[1].height(), 6.0);
}

// Rows that may be let go; a read of one let go counts as a fault.
class ForgettingRows : public RowsDataSource
{
public:
    using RowsDataSource::RowsDataSource;
    QVariant value(int r, int f) const override
    {
        // Any read of a row below the release mark is counted as a fault.
        if (r < m_releasedBefore)
            ++readsOfReleased;
        return RowsDataSource::value(r, f);
    }
    // The mark only rises; releasing up to a row below the current mark changes nothing.
    void releaseRowsBefore(int row) override { m_releasedBefore = std::max(m_releasedBefore, row); }
    mutable int readsOfReleased = 0;
    int releasedBefore() const { return m_releasedBefore; }

private:
    int m_releasedBefore = 0;
};

// A preparation that lets its rows go as it passes them lays out the same pages and never reads
// a row it let go, groups and headings closing and keeping with their rows across the steps.
TEST(PrepareReport, RowsLetGoAsTheyArePassedGiveTheSamePages)
{
    Sheet s;
    // After these edits the bands are 0 title, 1 page header, 2 column header, 3 group header, 4
    // group footer, 5 detail for 类型 3, 6 page footer, and 7 detail for 类型 2 kept with the next
    // band.
    s.tpl.bands.insert(s.tpl.bands.begin() + 3,
        band(BandKind::GroupHeader, 6, { cell(0, 180, QStringLiteral("分部：[分部名称]")) }, {},
            QStringLiteral("分部名称")));
    s.tpl.bands.insert(s.tpl.bands.begin() + 4,
        band(BandKind::GroupFooter, 6, { cell(0, 180, QStringLiteral("[分部名称]小计")) }, {},
            QStringLiteral("分部名称")));
    s.tpl.bands.push_back(
        band(BandKind::Detail, 6, { cell(0, 180, QStringLiteral("[名称]")) }, QStringLiteral("类型=2")));
    s.tpl.bands.back().keepWithNext = true;
    s.tpl.bands[5].condition = QStringLiteral("类型=3");
    ForgettingRows rows({ QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
        QStringLiteral("类型"), QStringLiteral("分部名称") });
    // Every seventh row is 类型 2, and the group name changes every 1024 rows, giving groups 分部0 to
    // 分部4 over the 5000 rows.
    for (int i = 0; i < 5000; ++i)
        rows.add({ QStringLiteral("B%1").arg(i), QStringLiteral("项目%1").arg(i), 1.5 * i, i % 7 == 0 ? 2 : 3,
            QStringLiteral("分部%1").arg(i / 1024) });
    s.options.dataSet = [&rows](const QString &) -> jet::DataSource * { return &rows; };
    // The same rows are prepared twice, first keeping every row and then with releaseRows set, and
    // the page texts must match page for page.
    const PreparedReport kept = s.prepare();
    s.options.releaseRows = true;
    const PreparedReport released = s.prepare();
    // The release mark must have moved well into the 5000 rows, which shows that rows were
    // actually let go.
    EXPECT_GT(rows.releasedBefore(), 3000);
    EXPECT_EQ(rows.readsOfReleased, 0);
    ASSERT_EQ(released.pages.size(), kept.pages.size());
    for (size_t p = 0; p < kept.pages.size(); ++p)
        ASSERT_EQ(textsOf(released, static_cast<int>(p)), textsOf(kept, static_cast<int>(p))) << p;
}

TEST(PrepareReport, StopsWhenTold)
{
    Sheet s;
    s.addRows(2000);
    int calls = 0;
    // The callback returns false on its third call, which cancels preparation with
    // ErrorKind::Cancelled; total stays at the row count throughout.
    s.options.progress = [&](int done, int total) {
        EXPECT_EQ(total, 2000);
        return ++calls < 3 && done < total;
    };
    const Expected<PreparedReport> r = prepareReport(s.tpl, s.options);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), ErrorKind::Cancelled);
    EXPECT_EQ(calls, 3);
}

TEST(PrepareReport, HeadersTallerThanThePageDoNotOpenPagesWithoutEnd)
{
    Sheet s;
    s.addRows(3);
    const struct
    {
        const char *name;
        BandKind kind;
        double height;
        int copies;
    } cases[] = {
        { "two column headers, each most of a page", BandKind::ColumnHeader, 200, 2 },
        { "one column header taller than the page", BandKind::ColumnHeader, 400, 1 },
        { "a page header taller than the page", BandKind::PageHeader, 400, 1 },
        { "a title taller than the page", BandKind::Title, 400, 2 },
    };
    // Each case puts copies of an oversized band at the front, and the 3 detail rows must still
    // each be placed once, on at most 8 pages.
    for (const auto &c : cases) {
        ReportTemplate tpl = s.tpl;
        for (int k = 0; k < c.copies; ++k)
            tpl.bands.insert(tpl.bands.begin(), band(c.kind, c.height, { cell(0, 10, QStringLiteral("x")) }));
        const Expected<PreparedReport> r = prepareReport(tpl, s.options);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_LE(r->pages.size(), 8u) << c.name;
        int details = 0;
        for (const PreparedPage &p : r->pages)
            for (const PageItem &i : p.items)
                details += tpl.bands[static_cast<size_t>(i.band)].kind == BandKind::Detail && i.cell == 0;
        EXPECT_EQ(details, 3) << c.name;
    }
}

TEST(PrepareReport, ACoverWithoutDataPrintsOnce)
{
    Sheet s;
    // With no data set the detail band prints once, even though 5 rows exist, and only that band's
    // text equals "教学楼".
    s.tpl.dataSet.clear();
    s.tpl.bands[3].cells = { cell(0, 180, QStringLiteral("[工程名称]")) };
    s.addRows(5);
    const PreparedReport r = s.prepare();
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(textsOf(r, 0).count(QStringLiteral("教学楼")), 1);
}

// A placed cell names its band and cell in 16 bits: a template past that is refused, not drawn
// with the wrong cells.
TEST(PrepareReport, ATemplateWithTooManyCellsIsRefused)
{
    Sheet s;
    s.addRows(1);
    const struct
    {
        const char *name;
        size_t cells;
        bool ok;
    } cases[] = { { "the most cells a band may have", 65536, true }, { "one cell more", 65537, false } };
    for (const auto &c : cases) {
        ReportTemplate tpl = s.tpl;
        // 65536 cells is the most whose indices, 0 to 65535, fit in 16 bits; one cell more must
        // fail with ErrorKind::Invalid.
        tpl.bands[3].cells.resize(c.cells, cell(0, 1, QString()));
        const Expected<PreparedReport> r = prepareReport(tpl, s.options);
        EXPECT_EQ(r.ok(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(r.kind(), ErrorKind::Invalid) << c.name;
        }
    }
}

} // namespace
