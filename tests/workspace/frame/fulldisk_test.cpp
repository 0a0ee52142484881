// Every kind of file the program keeps, written on a disk that fills up part way: the old
// file must stay byte for byte, the failure must reach the caller with a message, and no
// staging file may be left beside it.
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "model/file/TQNNativeXML.h"
#include "platform/crypto/TEncryptStringList.h"
#include "platform/excel/XlsxWorkbook.h"
#include "platform/ini/IniFile.h"
#include "report/core/ExcelExport.h"
#include "report/core/PrepareReport.h"
#include "report/core/ReportTemplate.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PdfExport.h"
#include "services/config/TSysConfig.h"
#include "services/grid/XmlGridPropFileIo.h"
#include "services/store/ProjectArchive.h"
#include "workspace/reports/ReportRunner.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using namespace jss;

namespace {

// Small enough that the new content cannot be written whole, while the new content stays
// below the size a file buffers before it writes: the failure then surfaces only when the
// buffer is flushed, which is where an unchecked flush lost it.
constexpr rlim_t kLimit = 1024;

// A few kilobytes that neither compress away nor look like anything but text.
QString noise(int characters)
{
    QString text;
    for (int i = 0; i < characters; ++i)
        text += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
    return text;
}

// A source file beside the target's folder, of `bytes`.
QString source(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(test::writeAll(path, bytes));
    return path;
}

struct WriteCase
{
    const char *kind;
    const char *fileName;
    // Writes the target under the limit from what `prepare` made beforehand, and gives the
    // failure's message (empty: it reported none).
    std::function<QString(const QString &target, const QString &made)> write;
    // Makes the source of a copy in `sources` and gives its path; none when empty.
    std::function<QString(const QString &sources)> prepare = {};
};

QString messageOf(const Status &status)
{
    return status ? QString() : status.message();
}

// A page of a report: a title and a few framed rows of text, some kilobytes as PDF.
const report::PreparedReport &smallReport()
{
    static const report::PreparedReport prepared = [] {
        report::ReportTemplate tpl;
        report::ReportBand title;
        title.kind = report::BandKind::Title;
        title.height = 60;
        for (int row = 0; row < 6; ++row) {
            report::ReportCell cell;
            cell.y = 10.0 * row;
            cell.width = 150;
            cell.height = 8;
            cell.text = QStringLiteral("工程量计算书 第%1行 挖一般土方，三类土 m3 ").arg(row + 1) + noise(20);
            cell.setFrame(true);
            title.cells.push_back(cell);
        }
        tpl.bands.push_back(title);
        report::PrepareOptions options;
        options.measure = report::fontTextHeight;
        Expected<report::PreparedReport> r = report::prepareReport(tpl, options);
        EXPECT_TRUE(r.ok()) << r.message().toStdString();
        return r ? *r : report::PreparedReport();
    }();
    return prepared;
}

const WriteCase kCases[] = {
    { "settings", "系统设置.ini",
        [](const QString &target, const QString &) {
            // A setting never raises: its failure is told through the notice.
            TSysConfig config(target);
            QString told;
            config.setWriteFailureNotice([&](const QString &message) { told = message; });
            config.SetAutoSaveMinutes(7);
            return told;
        } },
    { "palette", "特殊符号.ini",
        [](const QString &target, const QString &) {
            return test::errorOf([&] {
                ini::IniFile(target).writeString(
                    QStringLiteral("希腊字母"), QStringLiteral("1"), QStringLiteral("α"));
            });
        } },
    { "column layouts", "system.xml",
        [](const QString &target, const QString &layout) {
            XmlGridPropFileIo io;
            Expected<GridPropDocument> document = io.read(layout);
            if (!document)
                return QStringLiteral("the layout did not read");
            return messageOf(io.write(target, *document));
        },
        [](const QString &sources) {
            return source(sources, QStringLiteral("layout.xml"),
                "<?xml version=\"1.0\"?>\r\n<Grids><Grid Name=\"" + noise(4000).toLatin1()
                    + "\"/></Grids>\r\n");
        } },
    { "text list", "list.txt",
        [](const QString &target, const QString &) {
            crypto::TEncryptStringList list(QStringLiteral("key"));
            list.setText(noise(4000));
            return test::errorOf([&] { list.SaveToFile(target, true); });
        } },
    { "project file", "工程.qv",
        [](const QString &target, const QString &) {
            TQNNativeXML document;
            document.ReadFromStream(
                QByteArray("<?xml version=\"1.0\"?><GC Note=\"") + noise(4000).toLatin1() + "\"/>");
            return test::errorOf([&] { document.SaveToFile(target, false); });
        } },
    { "copy", "copy.qv",
        [](const QString &target, const QString &from) { return messageOf(CopyFileReplacing(from, target)); },
        [](const QString &sources) {
            return source(sources, QStringLiteral("a.qv"), noise(4000).toLatin1());
        } },
    { "export as copy", "导出.qv",
        [](const QString &target, const QString &from) {
            return messageOf(ExportProjectFile(from, target, false, [](const QString &) { return true; }));
        },
        [](const QString &sources) {
            return source(sources, QStringLiteral("a.qv"), noise(4000).toLatin1());
        } },
    { "export as archive", "导出.zqv",
        [](const QString &target, const QString &from) {
            return messageOf(ExportProjectFile(from, target, true, [](const QString &) { return true; }));
        },
        [](const QString &sources) {
            return source(sources, QStringLiteral("a.qv"), noise(4000).toLatin1());
        } },
    { "unpacked archive", "unpacked.qv",
        [](const QString &target, const QString &archive) {
            return messageOf(UnzipFirstEntry(archive, target));
        },
        [](const QString &sources) {
            const QString archive = sources + QStringLiteral("/b.zqv");
            EXPECT_TRUE(
                ZipOneFile(source(sources, QStringLiteral("b.qv"), noise(4000).toLatin1()), archive).ok());
            return archive;
        } },
    { "workbook", "工程量.xlsx",
        [](const QString &target, const QString &) {
            Expected<std::unique_ptr<excel::XlsxWorkbook>> book = excel::XlsxWorkbook::create(target);
            if (!book)
                return book.message();
            const int sheet = (*book)->addSheet(QStringLiteral("清单"));
            for (int row = 0; row < 100; ++row)
                (*book)->writeText(sheet, row, 0, noise(40), excel::CellStyle());
            return messageOf((*book)->close());
        } },
    { "report PDF", "报表.pdf",
        [](const QString &target, const QString &) {
            return messageOf(report::exportPdf(smallReport(), target));
        } },
    { "report workbook", "报表.xlsx",
        [](const QString &target, const QString &) {
            return messageOf(report::exportWorkbook(smallReport(), target));
        } },
    { "report file", "清单汇总表.rpt",
        [](const QString &target, const QString &) {
            report::ReportTemplate tpl;
            tpl.dataSet = noise(4000);
            return messageOf(report::saveTemplateFile(target, tpl));
        } },
    { "report working database", "ReportData.mdb",
        [](const QString &target, const QString &blank) {
            return messageOf(replaceFileWithCopy(blank, target));
        },
        [](const QString &sources) {
            return source(sources, QStringLiteral("ReportData.rdt"), noise(4000).toLatin1());
        } },
};

TEST(FullDisk, EveryKindOfFileKeepsItsOldContentAndReportsTheFailure)
{
    for (const WriteCase &c : kCases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/out");
        const QString sources = dir.path() + QStringLiteral("/in");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(sources));
        const QString target = folder + QLatin1Char('/') + QString::fromUtf8(c.fileName);
        const QByteArray old = "[旧]\r\n值=" + noise(1500).toLatin1() + "\r\n";
        ASSERT_TRUE(test::writeAll(target, old));

        const QString made = c.prepare ? c.prepare(sources) : QString();
        QString message;
        {
            const test::FileSizeLimit full(kLimit);
            message = c.write(target, made);
        }
        EXPECT_FALSE(message.isEmpty()) << "the failure was not reported";
        // The user's file and the cause, said in Chinese. The workbook writer's own message
        // does not say it yet.
        if (std::string_view(c.kind) != "workbook") {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.fileName))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("文件太大"))) << message.toStdString();
        }
        EXPECT_EQ(test::readAll(target), old) << "the old file changed";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QString::fromUtf8(c.fileName) })
            << "something was left behind";
    }
}

// A report written on a full disk says which file and why, in Chinese, with the library's own
// words only as detail.
TEST(FullDisk, AReportsFailureNamesTheFileAndTheCause)
{
    const struct
    {
        const char *kind;
        const char *fileName;
        std::function<Status(const QString &)> write;
        const char *detail; // the library's own words, after the Chinese
    } cases[] = {
        { "PDF", "报表.pdf", [](const QString &target) { return report::exportPdf(smallReport(), target); },
            "File too large" },
        { "workbook", "报表.xlsx",
            [](const QString &target) { return report::exportWorkbook(smallReport(), target); }, "ZIP" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromUtf8(c.fileName));
        Status written;
        {
            const test::FileSizeLimit full(kLimit);
            written = c.write(target);
        }
        ASSERT_FALSE(written.ok());
        const QString message = written.message();
        EXPECT_TRUE(message.contains(QStringLiteral("“%1”").arg(target))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("文件太大"))) << message.toStdString();
        const qsizetype detail = message.indexOf(QString::fromUtf8(c.detail));
        EXPECT_GT(detail, message.indexOf(QStringLiteral("文件太大"))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
