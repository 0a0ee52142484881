/*
 * Exports in-memory grids to .xlsx files through ExportGridToExcel and reads the files back
 * through readWorkbook, an openpyxl dump that yields JSON with one object per sheet. The tests
 * check several things: per-cell type, value, alignment, frame, wrap and font size; column widths
 * and row heights; addresses past column Z; and how a missing folder and an overlong title are
 * handled. When readWorkbook returns nothing, each test still checks that the export succeeded and
 * then skips the content checks.
 */
#include "services/excel/GridWorkbook.h"

#include "OpenPyxl.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Returns the dumped cell at an address such as "B2". A cell the dump does not list comes back as
// an empty object, which the tests use to prove that nothing was written there.
QJsonObject cellOf(const QJsonObject &sheet, const char *address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(QLatin1String(address)).toObject();
}

} // namespace

TEST(GridWorkbook, CellsKeepTheirColumnsAlignmentAndTextColumnsStayText)
{
    GridSheet grid;
    grid.fontSize = 11;
    // Alignment follows the second value: 0 gives left, 1 right and 2 center, as the expected
    // table shows for the data rows. The third value -1 keeps column A as text, so "0101" keeps
    // its leading zero. Column B (2) turns "12.50" into the number 12.5, while "1,5" does not
    // parse and stays text.
    grid.columns = { { 100, 0, -1 }, { 60, 1, 2 }, { 80, 2, 0 } };
    // Heights are given in pixels and come back in points at three quarters of a pixel: 21 px
    // gives 15.75 pt and 30 px gives 22.5 pt.
    grid.rowHeightsPixels = { 21, 21, 30 };
    grid.rows = { { "编码", "工程量", "单位" }, { "0101", "12.50", "m3" }, { "010101001", "1,5", "" } };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("汇总.xlsx"));
    // A file already at the target path must be overwritten without any prompt, so the export
    // below must still succeed.
    ASSERT_TRUE(writeAll(file, "an older file, replaced without a question"));
    const Status s = ExportGridToExcel(grid, file, QStringLiteral("工程量汇总"));
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    const std::optional<QJsonObject> book = readWorkbook(file);
    if (!book)
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonArray sheets = book->value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets.first().toObject();
    EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("工程量汇总"));

    struct Expect
    {
        const char *address;
        const char *type;
        QVariant value;
        const char *align;
    };
    // Header cells are centred whatever the column's alignment. The empty C3 has type "" and no
    // value, yet it is still framed, wrapped and sized like every other grid cell.
    const Expect expected[] = {
        { "A1", "s", QStringLiteral("编码"), "center" },
        { "B1", "s", QStringLiteral("工程量"), "center" },
        { "C1", "s", QStringLiteral("单位"), "center" },
        { "A2", "s", QStringLiteral("0101"), "left" },
        { "B2", "n", 12.5, "right" },
        { "C2", "s", QStringLiteral("m3"), "center" },
        { "A3", "s", QStringLiteral("010101001"), "left" },
        { "B3", "s", QStringLiteral("1,5"), "right" },
        { "C3", "", QString(), "center" },
    };
    for (const Expect &e : expected) {
        const QJsonObject c = cellOf(sheet, e.address);
        EXPECT_EQ(c.value(QStringLiteral("t")).toString(), QLatin1String(e.type)) << e.address;
        EXPECT_EQ(c.value(QStringLiteral("v")).toVariant(), e.value) << e.address;
        EXPECT_EQ(c.value(QStringLiteral("h")).toString(), QLatin1String(e.align)) << e.address;
        EXPECT_TRUE(c.value(QStringLiteral("box")).toBool()) << e.address;
        EXPECT_TRUE(c.value(QStringLiteral("wrap")).toBool()) << e.address;
        EXPECT_EQ(c.value(QStringLiteral("size")).toDouble(), 11) << e.address;
    }
    // Nothing is written past the grid's three rows or three columns.
    EXPECT_TRUE(cellOf(sheet, "A4").isEmpty());
    EXPECT_TRUE(cellOf(sheet, "D1").isEmpty());
    // libxlsxwriter stores widths rounded to whole pixels of its default font.
    EXPECT_NEAR(
        sheet.value(QStringLiteral("widths")).toObject().value(QStringLiteral("A")).toDouble(), 11.88, 0.75);
    const QJsonObject heights = sheet.value(QStringLiteral("heights")).toObject();
    EXPECT_DOUBLE_EQ(heights.value(QStringLiteral("1")).toDouble(), 15.75);
    EXPECT_DOUBLE_EQ(heights.value(QStringLiteral("3")).toDouble(), 22.5);
}

TEST(GridWorkbook, ColumnsPastZHaveRealAddresses)
{
    GridSheet grid;
    QStringList header, data;
    for (int c = 0; c < 30; ++c) {
        grid.columns << GridSheetColumn { 64, 0, -1 };
        header << QStringLiteral("列%1").arg(c + 1);
        data << QStringLiteral("值%1").arg(c + 1);
    }
    grid.rows = { header, data };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("宽.xlsx"));
    ASSERT_TRUE(ExportGridToExcel(grid, file, QStringLiteral("工程量汇总")).ok());
    const std::optional<QJsonObject> book = readWorkbook(file);
    if (!book)
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonObject sheet = book->value(QStringLiteral("sheets")).toArray().first().toObject();
    const std::pair<const char *, const char *> cells[]
        = { { "Z1", "列26" }, { "AA1", "列27" }, { "AB2", "值28" }, { "AD2", "值30" } };
    for (const auto &[address, text] : cells)
        EXPECT_EQ(cellOf(sheet, address).value(QStringLiteral("v")).toString(), QString::fromUtf8(text))
            << address;
}

TEST(GridWorkbook, AMissingFolderIsReportedAndALongTitleIsShortened)
{
    GridSheet grid;
    grid.columns = { {} };
    grid.rows = { { "a" } };
    QTemporaryDir dir;
    EXPECT_EQ(
        ExportGridToExcel(grid, dir.filePath(QStringLiteral("none/x.xlsx")), QStringLiteral("工程量汇总"))
            .kind(),
        ErrorKind::NotFound);
    // A title longer than a sheet name may be is shortened, not refused.
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    EXPECT_TRUE(ExportGridToExcel(grid, file, QString(40, QLatin1Char('t'))).ok());
}
