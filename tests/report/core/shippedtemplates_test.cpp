/*
 * Checks that the shipped report templates never leave a heading band as the last body row of a
 * page. fieldsOf collects every field a template reads. fillSheet fills a RowsDataSource with
 * calculation-sheet rows in those fields, and prepareReport pages them. The test then walks each
 * page's items and finds the last detail or group band. A second pass loads every shipped file and
 * requires that each one with a data set is listed in the table, so a new report cannot skip the
 * check.
 */
#include "report/core/PrepareReport.h"

#include "ReportFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

QString shippedFolder()
{
    return dataPath(QStringLiteral("../../data/report"));
}

// Every field a template reads: its cells' [names], its conditions and its group keys.
QStringList fieldsOf(const ReportTemplate &tpl)
{
    // Captures what lies between square brackets; for example, a cell text "[名称]" yields 名称.
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    // Takes a condition's leading name up to the first comparison sign or closing bracket; for
    // example, "类型=3" yields 类型. An empty condition does not match, because the class needs at
    // least one character.
    static const QRegularExpression conditionField(QStringLiteral("^\\s*\\[?([^<>=\\]]+)"));
    // 类型 is always included so that fillSheet gives every row its kind, even when no cell or
    // condition names that field.
    QSet<QString> names { QStringLiteral("类型") };
    for (const ReportBand &b : tpl.bands) {
        if (!b.groupKey.isEmpty())
            names.insert(b.groupKey);
        if (const auto m = conditionField.match(b.condition); m.hasMatch())
            names.insert(m.captured(1).trimmed());
        for (const ReportCell &c : b.cells)
            for (auto it = bracketed.globalMatch(c.text); it.hasNext();)
                names.insert(it.next().captured(1));
    }
    return QStringList(names.cbegin(), names.cend());
}

// The rows of a calculation sheet in the order the report data sets give them: unit projects,
// their divisions, bills, quota items and lines, in uneven numbers so that headings fall on
// every line of a page somewhere in the report.
void fillSheet(RowsDataSource &rows, const QStringList &fields)
{
    // Builds one row with a value for each field, in the order of the field list. Any field the
    // sheet does not know gets "x", so no column is left empty.
    const auto add = [&](int kind, int unit, int division, const QString &name) {
        std::vector<QVariant> row;
        for (const QString &f : fields) {
            if (f == u"类型")
                row.emplace_back(kind);
            else if (f == u"单位工程id")
                row.emplace_back(unit);
            else if (f == u"单位工程名称")
                row.emplace_back(QStringLiteral("单位%1").arg(unit));
            else if (f == u"分部id")
                row.emplace_back(division);
            else if (f == u"分部名称")
                row.emplace_back(QStringLiteral("分部%1").arg(division));
            else if (f == u"名称")
                row.emplace_back(name);
            else if (f == u"数量")
                row.emplace_back(1.5);
            else
                row.emplace_back(QStringLiteral("x"));
        }
        rows.add(std::move(row));
    };
    int division = 0;
    for (int unit = 1; unit <= 150; ++unit) {
        // The unit project's row carries division + 1, the id of the first division that follows
        // it.
        add(1, unit, division + 1, QStringLiteral("单位%1").arg(unit));
        // unit % 3 gives 1 to 3 divisions: unit 1 has 2, unit 2 has 3 and unit 3 has 1.
        for (int d = 0; d < 1 + unit % 3; ++d) {
            ++division;
            add(2, unit, division, QStringLiteral("分部%1").arg(division));
            // (unit + d) % 4 gives 1 to 4 bills; for example, unit 1 with d 0 has 2 bills.
            for (int bill = 0; bill < 1 + (unit + d) % 4; ++bill) {
                add(3, unit, division, QStringLiteral("清单"));
                add(4, unit, division, QStringLiteral("定额"));
                // Gives 0 to 5 calculation lines per bill: division 1 has 1 line for bill 0 (7 %
                // 6) and 2 lines for bill 1 (8 % 6).
                for (int line = 0; line < (division * 7 + bill) % 6; ++line)
                    add(5, unit, division, QStringLiteral("计算式"));
            }
        }
    }
}

// Pairs a shipped template file with the names of its bands that must not end a page.
struct Shipped
{
    const char *file;
    std::vector<const char *> headings; // the bands that head what follows them
};

// A heading (a unit project, a division) never ends a page in any shipped report: it goes to
// the next page with the row after it.
TEST(ShippedTemplates, NoHeadingEndsAPage)
{
    const std::vector<Shipped> shipped {
        { "工程量计算式.rmf", { "单位工程", "分部" } },
        { "工程量计算式(含计算式).rmf", { "单位工程", "分部" } },
        { "工程量汇总表.rmf", { "单位工程", "分部" } },
    };
    QStringList listed;
    for (const Shipped &s : shipped) {
        SCOPED_TRACE(s.file);
        listed << QString::fromUtf8(s.file);
        const Expected<ReportTemplate> tpl
            = loadTemplateFile(shippedFolder() + QLatin1Char('/') + QString::fromUtf8(s.file));
        ASSERT_TRUE(tpl.ok()) << tpl.message().toStdString();
        QSet<int> headings;
        for (const char *name : s.headings) {
            // Bands are found by name, and their index is kept because page items refer to bands
            // by index.
            const auto at = std::find_if(tpl->bands.begin(), tpl->bands.end(),
                [&](const ReportBand &b) { return b.name == QString::fromUtf8(name); });
            ASSERT_NE(at, tpl->bands.end()) << name;
            headings.insert(static_cast<int>(at - tpl->bands.begin()));
        }
        RowsDataSource rows(fieldsOf(*tpl));
        fillSheet(rows, fieldsOf(*tpl));
        PrepareOptions options;
        // Every data set name the template asks for is answered with the same rows.
        options.dataSet = [&rows](const QString &) -> jet::DataSource * { return &rows; };
        const Expected<PreparedReport> r = prepareReport(*tpl, options);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // More than 20 pages, so page breaks fall after many different kinds of rows.
        ASSERT_GT(r->pages.size(), 20u);
        int headingsSeen = 0;
        for (size_t p = 0; p < r->pages.size(); ++p) {
            const PreparedPage &page = r->pages[p];
            // A page with no body band keeps -1, which is never a heading index, so that page
            // passes. The band name in the failure message is looked up only when last is a
            // heading, so the index is valid there.
            int last = -1;
            for (const PageItem &item : page.items) {
                const BandKind kind = tpl->bands[item.band].kind;
                // Only detail and group bands count as the page's last row; page headers and
                // footers drawn after them are passed over.
                if (kind == BandKind::Detail || kind == BandKind::GroupHeader
                    || kind == BandKind::GroupFooter)
                    last = item.band;
                if (headings.contains(item.band))
                    ++headingsSeen;
            }
            EXPECT_FALSE(headings.contains(last)) << "page " << p + 1 << " ends with "
                                                  << tpl->bands[static_cast<size_t>(last)].name.toStdString();
        }
        // More than 100 headings across the report shows that the check actually met many
        // headings.
        EXPECT_GT(headingsSeen, 100);
    }
    // A report that ships with rows is listed above with its headings.
    for (const QString &file : QDir(shippedFolder()).entryList({ QStringLiteral("*.rmf") }, QDir::Files)) {
        // Every template in the folder must load, whether or not it is listed above.
        const Expected<ReportTemplate> tpl = loadTemplateFile(shippedFolder() + QLatin1Char('/') + file);
        ASSERT_TRUE(tpl.ok()) << file.toStdString();
        // A template without a data set shows no rows, so it needs no entry in the table.
        EXPECT_TRUE(tpl->dataSet.isEmpty() || listed.contains(file)) << file.toStdString();
    }
}

} // namespace
