/*
 * Prepares the shipped templates over rows shaped like a calculation sheet and checks each form of
 * output. It draws page images, exports PDF files and reads their text layer back with pdftotext,
 * and compares measured cell heights with a full layout. It also checks the radical-to-ideograph
 * map and reads workbooks back through unzip and openpyxl. calculationRows builds the rows, and
 * prepareShipped loads a template by name, sets two variables and answers every data set with
 * those rows. The PDF text tests fail when pdftotext is missing, while the workbook test is
 * skipped without python3 or openpyxl.
 */
#include "report/core/ExcelExport.h"
#include "report/core/PdfTextLayer.h"
#include "report/core/PrepareReport.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PdfExport.h"

#include "../core/ReportFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

QString shipped(const QString &name)
{
    return dataPath(QStringLiteral("../../data/report/") + name);
}

// The calculation sheet's rows as the report tables hold them.
RowsDataSource calculationRows(int bills)
{
    // Each row added below supplies values in this column order; the last column, 类型, holds the
    // row's kind from 1 to 5.
    RowsDataSource rows(
        { QStringLiteral("序号"), QStringLiteral("部位"), QStringLiteral("编号"), QStringLiteral("名称"),
            QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("备注"), QStringLiteral("类型") });
    // One unit project row of kind 1 and one division row of kind 2 open the sheet. Each bill then
    // adds three rows of kinds 3, 4 and 5, so 40 bills give 2 + 120 = 122 rows.
    rows.add(
        { QString(), QString(), QString(), QStringLiteral("土建工程"), QString(), QVariant(), QString(), 1 });
    rows.add({ QString(), QString(), QString(), QStringLiteral("土石方工程"), QString(), QVariant(),
        QString(), 2 });
    for (int b = 1; b <= bills; ++b) {
        // The bill code is padded to three digits: b = 7 gives "010101007".
        rows.add({ QString::number(b), QString(), QStringLiteral("010101%1").arg(b, 3, 10, QLatin1Char('0')),
            QStringLiteral("挖一般土方，三类土，挖土深度2m以内，弃土运距1km"), QStringLiteral("m3"),
            125.5 * b, QString(), 3 });
        rows.add({ QStringLiteral("%1.1").arg(b), QString(), QStringLiteral("1-1"),
            QStringLiteral("人工挖土方"), QStringLiteral("100m3"), 1.255 * b, QString(), 4 });
        rows.add({ QString(), QStringLiteral("J%1").arg(b), QString(),
            QStringLiteral("(12.5+0.3×2)×(8.4+0.3×2)×1.5"), QString(), 176.85, QString(), 5 });
    }
    return rows;
}

// A load failure is passed on unchanged; otherwise the result is whatever prepareReport returns.
Expected<PreparedReport> prepareShipped(const QString &file, jet::DataSource *rows)
{
    Expected<ReportTemplate> tpl = loadTemplateFile(shipped(file));
    if (!tpl)
        return tpl.failure();
    PrepareOptions o;
    o.variables.insert(QStringLiteral("工程名称"), QStringLiteral("某某学校教学楼"));
    o.variables.insert(QStringLiteral("分项名称"), QString());
    // The lambda captures the pointer, so the caller's rows must stay alive until prepareReport
    // returns.
    o.dataSet = [rows](const QString &) { return rows; };
    // Heights are measured with the real font, so wrapped cells grow the way they will be drawn.
    o.measure = fontTextHeight;
    return prepareReport(*tpl, o);
}

// Pages a person can look at, when JSS_REPORT_PNG names a folder.
void keepImages(const PreparedReport &r, const QString &stem)
{
    // The images are kept only when the variable is set; when it is empty, nothing is written.
    const QString dir = qEnvironmentVariable("JSS_REPORT_PNG");
    if (dir.isEmpty())
        return;
    // Renders at most the first three pages, saved as stem-1.png, stem-2.png and stem-3.png.
    for (int p = 0; p < static_cast<int>(r.pages.size()) && p < 3; ++p)
        renderPageImage(r, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(stem).arg(p + 1)));
}

TEST(RenderExport, ShippedTemplatesPrepareAndDraw)
{
    RowsDataSource rows = calculationRows(40);
    const char *files[]
        = { "工程量计算式(含计算式).rmf", "工程量计算式.rmf", "封面.rmf", "工程量汇总表.rmf" };
    for (const char *f : files) {
        const Expected<PreparedReport> r = prepareShipped(QString::fromUtf8(f), &rows);
        ASSERT_TRUE(r.ok()) << f << r.message().toStdString();
        ASSERT_FALSE(r->pages.empty()) << f;
        const QImage page = renderPageImage(*r, 0, 50);
        // Something was drawn: not every pixel is white.
        bool ink = false;
        // Every second row is scanned, and the scan stops at the first pixel that is not pure
        // white.
        for (int y = 0; y < page.height() && !ink; y += 2)
            for (int x = 0; x < page.width() && !ink; ++x)
                ink = page.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(ink) << f;
        keepImages(*r, QFileInfo(QString::fromUtf8(f)).completeBaseName());
    }
}

TEST(RenderExport, PdfHasEveryPage)
{
    RowsDataSource rows = calculationRows(60);
    const Expected<PreparedReport> r = prepareShipped(QStringLiteral("工程量计算式(含计算式).rmf"), &rows);
    ASSERT_TRUE(r.ok());
    ASSERT_GT(r->pages.size(), 2u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(exportPdf(*r, pdf).ok());
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page object is counted by "/Type /Page" followed by a newline, a carriage return or a
    // blank. This keeps "/Type /Pages" out of the count, which must equal the number of prepared
    // pages.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
        static_cast<qsizetype>(r->pages.size()));
    // Exporting into a folder that does not exist must fail rather than create the folder.
    EXPECT_FALSE(exportPdf(*r, dir.filePath(QStringLiteral("no/such/r.pdf"))).ok());
}

// The text poppler reads from a PDF, blanks and line breaks folded to single blanks.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    // A timeout of 60 seconds or a nonzero exit returns a marker string. The marker holds none of
    // the expected texts, so the checks fail and print it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    // simplified() folds every run of white space, page breaks included, into one blank.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Texts drawn into a PDF come back from its text layer as they were drawn: the ideographs
// whose glyphs the CJK fonts share with the Kangxi radicals, and digits after Latin letters.
TEST(RenderExport, PdfTextReadsBackAsDrawn)
{
    // A missing pdftotext fails the test rather than skipping it, so the text layer is never left
    // unchecked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is not installed: run scripts/deps.sh";
    const QString texts[] = { "工程A", "一人日土方", "m2", "100m3", "C15混凝土", "平整场地600", "⼯A",
        "第 1 页", "(12.5+0.3×2)×1.5" };
    ReportTemplate tpl;
    std::vector<ReportCell> cells;
    for (const QString &t : texts)
        cells.push_back(cell(0, 100, t));
    // Cells are placed 7 apart, one under the other, and the band's height is 7 times the cell
    // count so that every cell fits.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].y = 7.0 * static_cast<double>(i);
    tpl.bands.push_back(band(BandKind::Title, 7.0 * static_cast<double>(cells.size()), cells));
    PrepareOptions o;
    o.measure = fontTextHeight;
    const Expected<PreparedReport> r = prepareReport(tpl, o);
    ASSERT_TRUE(r.ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(exportPdf(*r, pdf).ok());
    const QString joined = pdfText(pdf);
    for (const QString &t : texts) {
        // A radical someone typed reads back as its ideograph: the font draws both alike.
        QString expected = t;
        // ideographOfRadical maps ordinary characters to themselves, as the map test checks for 工
        // and A, so only radicals change here.
        for (QChar &c : expected)
            c = QChar(ideographOfRadical(c.unicode()));
        // Where blanks fall is the reader's guess from the glyphs' places: they are not compared.
        EXPECT_TRUE(QString(joined).remove(QLatin1Char(' ')).contains(expected.remove(QLatin1Char(' '))))
            << t.toStdString() << " not in: " << joined.toStdString();
    }
}

// Every ideograph whose glyph the CJK fonts share with a radical or stroke, the characters
// whose shared glyph first read back as another character, and characters beyond the basic
// plane: each comes back from the PDF's text layer as drawn.
TEST(RenderExport, PdfTextKeepsIdeographsThatShareAGlyphAndSupplementaryCharacters)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is not installed: run scripts/deps.sh";
    QStringList texts;
    QString line;
    // Joins characters into lines of at least 20 characters, so each cell carries one batch; the
    // last, shorter batch is appended after the loops.
    const auto add = [&](const QString &t) {
        line += t;
        if (line.size() >= 20) {
            texts << line;
            line.clear();
        }
    };
    // Scans the code points from 0x2E80 to 0x31EF and adds the ideograph for each one that
    // ideographOfRadical maps to a different character.
    for (char32_t c = 0x2E80; c <= 0x31EF; ++c) {
        const char16_t ideograph = ideographOfRadical(static_cast<char16_t>(c));
        if (ideograph != c)
            add(QString(QChar(ideograph)));
    }
    // The last two are beyond the basic plane, so fromUcs4 turns each of them into a surrogate
    // pair.
    for (const char32_t c : { U'彐', U'罒', U'彑', U'目', U'\U00020BB7', U'\U0002123C' })
        add(QString::fromUcs4(&c, 1));
    texts << line << QStringLiteral("𠮷野家 土方𡈼 彐罒");
    ReportTemplate tpl;
    std::vector<ReportCell> cells;
    for (const QString &t : texts)
        cells.push_back(cell(0, 180, t, false));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].y = 7.0 * static_cast<double>(i);
    tpl.bands.push_back(band(BandKind::Title, 7.0 * static_cast<double>(cells.size()), cells));
    PrepareOptions o;
    o.measure = fontTextHeight;
    const Expected<PreparedReport> r = prepareReport(tpl, o);
    ASSERT_TRUE(r.ok());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(exportPdf(*r, pdf).ok());
    // When JSS_KEEP_PDF names a file, the PDF is copied there so that it can be examined.
    if (!qEnvironmentVariableIsEmpty("JSS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("JSS_KEEP_PDF"));
    const QString joined = pdfText(pdf).remove(QLatin1Char(' '));
    for (const QString &t : texts) {
        const QString expected = QString(t).remove(QLatin1Char(' '));
        if (joined.contains(expected))
            continue;
        QString lost;
        // Characters are taken by code point, so a supplementary character is looked up whole and
        // not as two halves.
        for (const char32_t c : expected.toUcs4())
            if (!joined.contains(QString::fromUcs4(&c, 1)))
                lost += QString::fromUcs4(&c, 1);
        ADD_FAILURE() << "line " << t.toStdString() << " lost " << lost.toStdString()
                      << " in: " << joined.toStdString();
    }
}

// The height a wrapped cell asks for is the height of its text laid out in full, whether the
// text fits on one line (answered without a layout), just fills it, or wraps.
TEST(RenderExport, MeasuredHeightsAgreeWithAFullLayout)
{
    // The reference height is taken on a device set to 2835 dots per meter, about 72 per inch,
    // which matches dotsPerMm of 72 / 25.4. The width is the cell's minus 1 mm, with at least one
    // dot: 18 mm gives 17 × 2.835 ≈ 48.2 dots. The box is 1e6 tall so that nothing is cut off, and
    // 1 mm is added to the result.
    const auto laidOut = [](const ReportCell &cell, const QString &text) {
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(2835);
        device.setDotsPerMeterY(2835);
        const QFontMetricsF m(cellFont(cell), &device);
        const double dotsPerMm = 72.0 / 25.4;
        const double width = std::max(1.0, (cell.width - 1.0) * dotsPerMm);
        return m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWrapAnywhere, text).height() / dotsPerMm
            + 1.0;
    };
    // As many of `unit` as fit on one line of the cell, and one more.
    const auto filling = [&](const ReportCell &cell, const QString &unit) {
        QString text = unit;
        // The text grows while one more unit still lays out at the same height. This yields the
        // fullest single line and a text one unit longer that has to wrap.
        while (laidOut(cell, text + unit) <= laidOut(cell, unit) + 1e-9)
            text += unit;
        return QStringList { text, text + unit };
    };
    // 2 sizes × 2 weights × 3 widths give 12 cell setups, and each setup checks every text.
    for (const double size : { 9.0, 10.5 })
        for (const bool bold : { false, true })
            for (const double width : { 18.0, 31.0, 76.0 }) {
                ReportCell cell;
                cell.fontFamily = QStringLiteral("宋体");
                cell.fontSize = size;
                cell.bold = bold;
                cell.width = width;
                cell.wrap = true;
                // Covers short text that fits without a layout, long text that wraps, an explicit
                // newline, letters with descenders, and blanks only.
                QStringList texts { QStringLiteral("m3"), QStringLiteral("100m3"), QStringLiteral("3.2*4.5"),
                    QStringLiteral("挖一般土方"), QStringLiteral("C15混凝土垫层"),
                    QStringLiteral("(12.5+0.3×2)×(8.4+0.3×2)×1.5"),
                    QStringLiteral("挖一般土方，三类土，挖土深度2m以内，弃土运距1km"),
                    QStringLiteral("第一行\n第二行"), QStringLiteral("ggggjjjj"), QStringLiteral("   ") };
                texts += filling(cell, QStringLiteral("工"));
                texts += filling(cell, QStringLiteral("8"));
                texts += filling(cell, QStringLiteral("W"));
                // Heights must agree to within 1e-6 mm for every text and setup.
                for (const QString &text : texts)
                    EXPECT_NEAR(fontTextHeight(cell, text), laidOut(cell, text), 1e-6)
                        << size << (bold ? " bold " : " ") << width << " mm: " << text.toStdString();
            }
}

TEST(RenderExport, RadicalsMapToTheirIdeographs)
{
    // The pairs mix radicals with their ideographs, and ordinary characters that must come back
    // unchanged.
    const struct
    {
        char16_t in, out;
    } cases[]
        = { { 0x2F2F, u'工' }, { 0x2F00, u'一' }, { 0x2F08, u'人' }, { 0x2F47, u'日' }, { 0x2F1F, u'土' },
              { 0x2F45, u'方' }, { u'工', u'工' }, { u'A', u'A' }, { 0x2FD5, 0x9FA0 }, { 0x2E9F, u'母' } };
    for (const auto &c : cases)
        EXPECT_EQ(ideographOfRadical(c.in), c.out) << int(c.in);
}

// openpyxl, a reader that is not ours, reads the workbook back.
TEST(RenderExport, WorkbookReadsBackWithTheSameTextsAndNumbers)
{
    // Debian's own interpreter, which has the packaged openpyxl.
    QString python
        = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
    // Falls back to any python3 on the search path when /usr/bin has none.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    RowsDataSource rows = calculationRows(3);
    const Expected<PreparedReport> r = prepareShipped(QStringLiteral("工程量计算式(含计算式).rmf"), &rows);
    ASSERT_TRUE(r.ok());
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("计算式.xlsx"));
    // The three-bill report feeds the cell check below, which reads the first sheet.
    ASSERT_TRUE(exportWorkbook(*r, xlsx).ok());

    // Sheets are named after their pages from 第1页, and each keeps the page's four margins on
    // their own sides: a report of two pages whose margins all differ.
    RowsDataSource many = calculationRows(60);
    // Sixty bills make the report run to at least two pages.
    Expected<PreparedReport> paged = prepareShipped(QStringLiteral("工程量计算式(含计算式).rmf"), &many);
    ASSERT_TRUE(paged.ok());
    ASSERT_GE(paged->pages.size(), 2u);
    // The margins are changed on the prepared report's own copy of the template after preparing,
    // so only the exporter reads them. Four different values catch any sides that get swapped.
    ReportPageSetup &margins = paged->tpl.page;
    margins.marginLeft = 8;
    margins.marginTop = 12;
    margins.marginRight = 17;
    margins.marginBottom = 27;
    QTemporaryDir pagedDir;
    const QString pagedXlsx = pagedDir.filePath(QStringLiteral("分页.xlsx"));
    ASSERT_TRUE(exportWorkbook(*paged, pagedXlsx).ok());
    // unzip -p writes one member of the workbook to standard output, so any part of the xlsx can
    // be read as text.
    const auto entry = [&](const QString &name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), pagedXlsx, name });
        EXPECT_TRUE(unzip.waitForFinished(30000));
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    QStringList sheetNames;
    static const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]*)\""));
    // Sheet names are collected in the order workbook.xml lists them, and they must read 第1页, 第2页
    // and so on.
    for (auto m = sheetName.globalMatch(entry(QStringLiteral("xl/workbook.xml"))); m.hasNext();)
        sheetNames << m.next().captured(1);
    QStringList pageNames;
    for (size_t p = 1; p <= paged->pages.size(); ++p)
        pageNames << QStringLiteral("第%1页").arg(p);
    EXPECT_EQ(sheetNames, pageNames);
    static const QRegularExpression pageMargins(QStringLiteral(
        "<pageMargins left=\"([0-9.]+)\" right=\"([0-9.]+)\" top=\"([0-9.]+)\" bottom=\"([0-9.]+)\""));
    for (int sheet = 1; sheet <= 2; ++sheet) {
        SCOPED_TRACE(sheet);
        const QRegularExpressionMatch m
            = pageMargins.match(entry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
        ASSERT_TRUE(m.hasMatch());
        // Workbook margins are in inches: left 8 mm becomes 8 / 25.4 ≈ 0.315. The pattern captures
        // left, right, top and bottom in that order, so the second capture holds the right margin.
        const double inch = 25.4;
        EXPECT_NEAR(m.captured(1).toDouble(), 8 / inch, 1e-6);
        EXPECT_NEAR(m.captured(2).toDouble(), 17 / inch, 1e-6);
        EXPECT_NEAR(m.captured(3).toDouble(), 12 / inch, 1e-6);
        EXPECT_NEAR(m.captured(4).toDouble(), 27 / inch, 1e-6);
    }
    QProcess py;
    // The script prints each non-empty cell of the first sheet as T plus its text, or N plus its
    // repr for floats. It then adds "|" and an F when both the left and top borders have a style.
    py.start(python,
        { QStringLiteral("-c"),
            QStringLiteral("import sys, openpyxl\n"
                           "wb = openpyxl.load_workbook(sys.argv[1])\n"
                           "ws = wb.worksheets[0]\n"
                           "for row in ws.iter_rows():\n"
                           "  for c in row:\n"
                           "    if c.value is not None:\n"
                           "      b = c.border\n"
                           "      framed = 'F' if b.left.style and b.top.style else ''\n"
                           "      print(('N%r' % c.value if isinstance(c.value, float) else 'T' + "
                           "str(c.value)) + '|' + framed)\n"),
            xlsx });
    ASSERT_TRUE(py.waitForFinished(60000));
    // Only a missing module skips the test; any other failure leaves an empty output, and the
    // checks below catch it.
    if (py.exitCode() != 0 && py.readAllStandardError().contains("No module named"))
        GTEST_SKIP() << "openpyxl is not installed";
    const QStringList cells = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Quantities come back as numbers (N125.5), while codes such as 010101001 and 1.1 stay text,
    // so their leading zeros and dots survive.
    const QStringList expected = { "T工程量计算书|", "T工程名称：某某学校教学楼|", "T序号|F", "T编号|F",
        "T项目名称|F", "T工程量|F", "T土建工程|F", "T土石方工程|F", "T1|F", "T010101001|F", "N125.5|F",
        "T1.1|F", "N1.255|F", "TJ1|F", "T(12.5+0.3×2)×(8.4+0.3×2)×1.5|F", "N176.85|F" };
    for (const QString &e : expected)
        EXPECT_TRUE(cells.contains(e)) << e.toStdString() << "\n" << cells.join('\n').toStdString();
    // scripts/check-office.sh converts the workbook with another program and compares.
    if (const QString out = qEnvironmentVariable("JSS_XLSX_OUT"); !out.isEmpty()) {
        // When JSS_XLSX_OUT is set, the workbook is copied there together with the first page's
        // texts, one per line.
        QDir().mkpath(out);
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(QDir(out).filePath(QStringLiteral("calculation.xlsx")));
        QFile::copy(xlsx, QDir(out).filePath(QStringLiteral("calculation.xlsx")));
        QStringList texts;
        for (const PageItem &i : r->pages[0].items)
            if (!r->pages[0].text(i).isEmpty())
                texts << r->pages[0].text(i).toString();
        writeAll(QDir(out).filePath(QStringLiteral("calculation.expected")),
            texts.join(QLatin1Char('\n')).toUtf8());
    }
    // A failed export leaves nothing under the chosen name.
    const QString blocked = dir.filePath(QStringLiteral("missing/x.xlsx"));
    EXPECT_FALSE(exportWorkbook(*r, blocked).ok());
    EXPECT_FALSE(QFile::exists(blocked));
    // Only the first workbook may remain in the folder. Hidden files are counted too, so a
    // leftover temporary file from the failed export would also fail this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
