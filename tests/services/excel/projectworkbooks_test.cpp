/*
 * Exports a project tree, one workbook per unit, into a folder named after the project inside a
 * chosen directory. The tests read the sheets back through the openpyxl dump to check bill layout,
 * division numbering, file naming on repeated exports, name sanitising, cancellation through the
 * progress callback, and folder errors. Project builds the tree each test extends with addUnit,
 * addDivision, addBill and addQuota. ExportExcel returns the paths it wrote, or an error whose
 * kind the tests check.
 */
#include "services/excel/ProjectWorkbooks.h"

#include "OpenPyxl.h"
#include "TestSupport.h"
#include "model/tree/TreeFixture.h"
#include "platform/util/ChineseNumber.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Sets the name both on the root and in a project-overview row of the GCMC kind. The workbook's
// second line and the output folder show this name, for example "工程A".
struct Project : ProjectFixture
{
    explicit Project(const QString &name = QStringLiteral("工程A"))
    {
        root->SetGCMC(name);
        auto row = std::make_unique<TGCGKItem>();
        row->SetBL(QStringLiteral("GCMC"));
        row->SetMC(QStringLiteral("工程名称"));
        row->SetNR(name);
        dx->GCGKList()->appendChild(std::move(row));
    }
};

// Returns an empty object when openpyxl is missing. It also expects every exported workbook to
// hold exactly one sheet.
QJsonObject sheetOf(const QString &file)
{
    const std::optional<QJsonObject> book = readWorkbook(file);
    if (!book)
        return {};
    const QJsonArray sheets = book->value(QStringLiteral("sheets")).toArray();
    EXPECT_EQ(sheets.size(), 1) << file.toStdString();
    return sheets.first().toObject();
}

QJsonObject cell(const QJsonObject &sheet, const QString &address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(address).toObject();
}

// Strips directories so that expected names can be compared without the temporary path.
QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

TEST(ProjectWorkbooks, SheetHoldsDivisionsBillsAndQuotasCellForCell)
{
    Project p;
    TDWGCItem *unit = addUnit(p.dx, QStringLiteral("土建"));
    TFBItem *fb = addDivision(unit, QStringLiteral("土石方工程"));
    TQDItem *qd = addBill(fb, {}, {}, QStringLiteral("m3"), QStringLiteral("010101001"));
    qd->SetMC(QStringLiteral("平整场地"));
    // The quantity shows up rounded to three decimals: 12.34567 becomes the number 12.346 in E5.
    qd->SetSL(12.34567);
    TDEItem *de = addQuota(qd, QStringLiteral("1-1"), QStringLiteral("100m2"));
    de->SetMC(QStringLiteral("人工平整"));
    // The library name appears without its parentheses, "2002建筑" in G6.
    de->SetDEK(QStringLiteral("(2002)建筑"));
    de->SetSL(0.5);
    addQuota(qd, QStringLiteral("1-2"));
    addBill(addDivision(unit, QStringLiteral("砌筑工程")), {}, {}, {}, QStringLiteral("0101"));

    QTemporaryDir dir;
    const Expected<QStringList> files = ExportExcel(p.dx, dir.path());
    ASSERT_TRUE(files.ok()) << files.message().toStdString();
    // One unit yields exactly one workbook, stored under the project-named subfolder and named
    // after the unit.
    ASSERT_EQ(files.value(), QStringList { dir.filePath(QStringLiteral("工程A/土建.xlsx")) });
    const std::optional<QJsonObject> book = readWorkbook(files.value().first());
    if (!book)
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonObject sheet = sheetOf(files.value().first());
    EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), BillSheetName);

    struct Expect
    {
        const char *address;
        QVariant value; // a QString is a text, a double a number
    };
    // Row 3 is the column header. Divisions are numbered with Chinese numerals ("一") and codes
    // "L01"; bills are numbered "1"; quotas under a bill are numbered "(1)", "(2)". The second
    // division starts again at row 8 with "二" and "L02".
    const Expect expected[] = {
        { "A1", BillSheetName },
        { "A2", QStringLiteral("工程名称:工程A(土建)") },
        { "A3", QStringLiteral("序号") },
        { "B3", QStringLiteral("项目编码") },
        { "E3", QStringLiteral("工程数量") },
        { "G3", QStringLiteral("库名") },
        { "J3", QStringLiteral("主要") },
        { "A4", QStringLiteral("一") },
        { "B4", QStringLiteral("L01") },
        { "C4", QStringLiteral("土石方工程") },
        { "F4", QStringLiteral("专业") },
        { "A5", QStringLiteral("1") },
        { "B5", QStringLiteral("010101001") },
        { "C5", QStringLiteral("平整场地") },
        { "D5", QStringLiteral("m3") },
        { "E5", 12.346 },
        { "F5", QStringLiteral("清单") },
        { "A6", QStringLiteral("(1)") },
        { "B6", QStringLiteral("1-1") },
        { "D6", QStringLiteral("100m2") },
        { "E6", 0.5 },
        { "F6", QStringLiteral("定额") },
        { "G6", QStringLiteral("2002建筑") },
        { "A7", QStringLiteral("(2)") },
        { "A8", QStringLiteral("二") },
        { "B8", QStringLiteral("L02") },
        { "B9", QStringLiteral("0101") },
    };
    for (const Expect &e : expected) {
        const QJsonObject c = cell(sheet, QString::fromLatin1(e.address));
        // A double in the table must be a numeric cell and a string a text cell, so a number
        // written as text fails here.
        if (e.value.typeId() == QMetaType::Double) {
            EXPECT_EQ(c.value(QStringLiteral("t")).toString(), QStringLiteral("n")) << e.address;
            EXPECT_DOUBLE_EQ(c.value(QStringLiteral("v")).toDouble(), e.value.toDouble()) << e.address;
        } else {
            EXPECT_EQ(c.value(QStringLiteral("t")).toString(), QStringLiteral("s")) << e.address;
            EXPECT_EQ(c.value(QStringLiteral("v")).toString(), e.value.toString()) << e.address;
        }
    }
    // scripts/check-office.sh converts the workbook with another program and compares.
    if (const QString out = qEnvironmentVariable("JSS_XLSX_OUT"); !out.isEmpty()) {
        QDir().mkpath(out);
        QFile::remove(QDir(out).filePath(QStringLiteral("bill.xlsx")));
        QFile::copy(files.value().first(), QDir(out).filePath(QStringLiteral("bill.xlsx")));
        // Columns F and G are hidden, so their texts are left out of the list that the external
        // comparison expects to see.
        QStringList texts;
        for (const Expect &e : expected)
            if (e.value.typeId() == QMetaType::QString && e.address[0] != 'F' && e.address[0] != 'G')
                texts << e.value.toString();
        writeAll(QDir(out).filePath(QStringLiteral("bill.expected")), texts.join(QLatin1Char('\n')).toUtf8());
    }
    // Columns the row leaves empty stay empty.
    for (const char *empty : { "D4", "E4", "G4", "G5", "H5", "J9" })
        EXPECT_EQ(cell(sheet, QString::fromLatin1(empty)).value(QStringLiteral("t")).toString(), QString())
            << empty;

    // Only the title (A1:G1) and the project line (A2:C2) are merged.
    EXPECT_EQ(sheet.value(QStringLiteral("merged")).toArray(),
        QJsonArray({ QStringLiteral("A1:G1"), QStringLiteral("A2:C2") }));
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    // Widths are in character units and checked within 0.75 because the writer rounds them to
    // whole pixels.
    const std::pair<const char *, double> columnWidths[]
        = { { "A", 5 }, { "B", 10 }, { "C", 35 }, { "D", 4 }, { "E", 8 }, { "H", 8 }, { "J", 8 } };
    for (const auto &[column, width] : columnWidths)
        EXPECT_NEAR(widths.value(QString::fromLatin1(column)).toDouble(), width, 0.75) << column;
    // The kind column F and the library column G are written but hidden.
    EXPECT_EQ(sheet.value(QStringLiteral("hidden")).toArray(),
        QJsonArray({ QStringLiteral("F"), QStringLiteral("G") }));

    const QJsonObject title = cell(sheet, QStringLiteral("A1"));
    // The title is 15 point, bold and centred without a frame. The project line is 9 point and
    // also unframed, whereas the grid below is framed.
    EXPECT_EQ(title.value(QStringLiteral("size")).toDouble(), 15);
    EXPECT_TRUE(title.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(title.value(QStringLiteral("h")).toString(), QStringLiteral("center"));
    EXPECT_FALSE(title.value(QStringLiteral("box")).toBool());
    EXPECT_EQ(
        cell(sheet, QStringLiteral("A3")).value(QStringLiteral("h")).toString(), QStringLiteral("center"));
    EXPECT_EQ(cell(sheet, QStringLiteral("A2")).value(QStringLiteral("size")).toDouble(), 9);
    EXPECT_FALSE(cell(sheet, QStringLiteral("A2")).value(QStringLiteral("box")).toBool());
    // Every cell from A3 to J on the last row is framed, small and wrapped.
    for (int row = 3; row <= 9; ++row)
        for (char column = 'A'; column <= 'J'; ++column) {
            // Rows 3 to 9 cover the header, two divisions, two bills and two quotas, which is the
            // whole grid.
            const QString a = QLatin1Char(column) + QString::number(row);
            const QJsonObject c = cell(sheet, a);
            EXPECT_TRUE(c.value(QStringLiteral("box")).toBool()) << a.toStdString();
            EXPECT_EQ(c.value(QStringLiteral("size")).toDouble(), 9) << a.toStdString();
            EXPECT_TRUE(c.value(QStringLiteral("wrap")).toBool()) << a.toStdString();
        }
    // Framing stops at the last written row.
    EXPECT_FALSE(cell(sheet, QStringLiteral("A10")).value(QStringLiteral("box")).toBool());
}

TEST(ProjectWorkbooks, ElevenDivisionsAndAnEmptyUnit)
{
    Project p;
    TDWGCItem *unit = addUnit(p.dx, QStringLiteral("土建"));
    // Eleven divisions fill rows 4 to 14. The code is "L0" followed by the number, so 10 gives
    // "L010" and 11 gives "L011", not zero-padded to a fixed width.
    for (int i = 1; i <= 11; ++i)
        addDivision(unit, QStringLiteral("分部%1").arg(i));
    addUnit(p.dx, QStringLiteral("安装"));
    QTemporaryDir dir;
    const Expected<QStringList> files = ExportExcel(p.dx, dir.path());
    ASSERT_TRUE(files.ok()) << files.message().toStdString();
    // A unit with no divisions still gets its own workbook.
    ASSERT_EQ(files.value().size(), 2);
    if (!readWorkbook(files.value().first()))
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonObject full = sheetOf(files.value().first());
    EXPECT_EQ(
        cell(full, QStringLiteral("A14")).value(QStringLiteral("v")).toString(), QStringLiteral("十一"));
    EXPECT_EQ(
        cell(full, QStringLiteral("B14")).value(QStringLiteral("v")).toString(), QStringLiteral("L011"));
    EXPECT_EQ(
        cell(full, QStringLiteral("B13")).value(QStringLiteral("v")).toString(), QStringLiteral("L010"));

    const QJsonObject empty = sheetOf(files.value().at(1));
    EXPECT_EQ(cell(empty, QStringLiteral("A2")).value(QStringLiteral("v")).toString(),
        QStringLiteral("工程名称:工程A(安装)"));
    EXPECT_TRUE(cell(empty, QStringLiteral("J3")).value(QStringLiteral("box")).toBool());
    // The empty unit's sheet keeps the title, project line and framed header row, but has no data
    // row 4.
    EXPECT_TRUE(cell(empty, QStringLiteral("A4")).isEmpty());
}

TEST(ProjectWorkbooks, ExportingAgainTakesTheNumberedNameAndThenReplacesIt)
{
    Project p;
    addUnit(p.dx, QStringLiteral("土建"));
    addUnit(p.dx, QStringLiteral("安装"));
    QTemporaryDir dir;
    // The first export uses the plain unit names. Once those exist, each unit takes its name plus
    // its position among the units (1 for the first, 2 for the second), not a running count. A
    // third export reuses and replaces those numbered files.
    const QStringList rounds[]
        = { { "土建.xlsx", "安装.xlsx" }, { "土建1.xlsx", "安装2.xlsx" }, { "土建1.xlsx", "安装2.xlsx" } };
    for (const QStringList &expected : rounds) {
        const Expected<QStringList> files = ExportExcel(p.dx, dir.path());
        ASSERT_TRUE(files.ok()) << files.message().toStdString();
        EXPECT_EQ(fileNames(files.value()), expected);
    }
    // Hidden entries are listed too, so a leftover temporary file would raise the count above the
    // four workbooks.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("工程A"))).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << "no temporary file stays behind";
}

TEST(ProjectWorkbooks, NamesCannotLeaveTheChosenFolder)
{
    // Separators, Windows-reserved characters and control characters each become "_", and a name
    // of only dots, or an empty one, becomes "_". In "../../etc" only the slashes change, because
    // the dots alone no longer form a path step.
    const std::pair<const char *, const char *> cases[] = {
        { "土建", "土建" },
        { "..", "_" },
        { ".", "_" },
        { "", "_" },
        { "../../etc", ".._.._etc" },
        { "a/b\\c", "a_b_c" },
        { "a:b*c?\"<>|", "a_b_c_____" },
        { "行\n尾", "行_尾" },
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(SafeFileNamePart(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;

    // Both the project folder name ".." and the unit name "../../逃出" must be sanitised before they
    // are joined to the chosen folder.
    Project p(QStringLiteral(".."));
    addUnit(p.dx, QStringLiteral("../../逃出"));
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    const Expected<QStringList> files = ExportExcel(p.dx, chosen);
    ASSERT_TRUE(files.ok()) << files.message().toStdString();
    ASSERT_EQ(files.value().size(), 1);
    // Canonical paths resolve any ".." and links. The trailing '/' stops a sibling such as
    // "chosen2" from passing the prefix test.
    EXPECT_TRUE(QFileInfo(files.value().first())
                    .canonicalFilePath()
                    .startsWith(QFileInfo(chosen).canonicalFilePath() + '/'))
        << files.value().first().toStdString();
    // Nothing was created beside the chosen folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "chosen" });
}

TEST(ProjectWorkbooks, AStoppedExportKeepsFinishedWorkbooksAndTheOldFile)
{
    Project p;
    TDWGCItem *first = addUnit(p.dx, QStringLiteral("土建"));
    TDWGCItem *second = addUnit(p.dx, QStringLiteral("安装"));
    for (TDWGCItem *unit : { first, second }) {
        TFBItem *fb = addDivision(unit);
        for (int i = 0; i < 600; ++i)
            addQuota(addBill(fb, {}, {}, {}, QStringLiteral("01")));
    }
    // Each unit counts 1 division row plus 600 bills with one quota each, so 1201 rows; the
    // project totals 2402.
    const qint64 perUnit = 1 + 600 * 2;
    EXPECT_EQ(ExportRowCount(p.dx), 2 * perUnit);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("工程A"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // An older workbook of the second unit's numbered name must survive the stop.
    ASSERT_TRUE(writeAll(QDir(folder).filePath(QStringLiteral("安装.xlsx")), "old"));
    ASSERT_TRUE(writeAll(QDir(folder).filePath(QStringLiteral("安装2.xlsx")), "older"));

    QList<std::pair<qint64, qint64>> reports;
    // Returning false stops the export. That happens once done reaches 1201 + 300 = 1501, partway
    // through the second unit's workbook.
    const Expected<QStringList> files = ExportExcel(p.dx, dir.path(), [&](qint64 done, qint64 total) {
        reports << std::make_pair(done, total);
        return done < perUnit + 300; // stop halfway through the second workbook
    });
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.kind(), ErrorKind::Cancelled);
    ASSERT_FALSE(reports.isEmpty());
    // Every report carries the same total, 2402, and the done count never goes back.
    for (int i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, 2 * perUnit);
        if (i > 0) {
            EXPECT_GE(reports[i].first, reports[i - 1].first);
        }
    }
    // The second unit would have been written as "安装2.xlsx", because "安装.xlsx" exists. The stop
    // leaves the older file there untouched.
    EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("安装2.xlsx"))), QByteArray("older"));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // The first unit's finished workbook stays, the two older files stay, and no partial or
    // temporary file remains.
    QStringList expected { QStringLiteral("土建.xlsx"), QStringLiteral("安装.xlsx"),
        QStringLiteral("安装2.xlsx") };
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(ProjectWorkbooks, AFolderThatCannotBeMadeIsReported)
{
    Project p;
    addUnit(p.dx, QStringLiteral("土建"));
    QTemporaryDir dir;
    // A plain file sits where the project folder should go, so creating the folder fails with an
    // Io error.
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("工程A")), "a file in the folder's place"));
    const Expected<QStringList> files = ExportExcel(p.dx, dir.path());
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.kind(), ErrorKind::Io);
}
