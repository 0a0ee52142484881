#include "report/ui/PageRenderer.h"

#include "model/file/FileReplace.h"
#include "platform/base/Error.h"
#include "report/core/PdfTextLayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextOption>

#include <cmath>

namespace jss::report {

namespace {

Qt::Alignment alignmentOf(const ReportCell &c)
{
    Qt::Alignment a = c.hAlign == HAlign::Center ? Qt::AlignHCenter
        : c.hAlign == HAlign::Right              ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    a |= c.vAlign == VAlign::Top     ? Qt::AlignTop
        : c.vAlign == VAlign::Bottom ? Qt::AlignBottom
                                     : Qt::AlignVCenter;
    return a;
}

// Text keeps half a millimetre off the frame lines.
constexpr double padding = 0.5;

} // namespace

QFont cellFont(const ReportCell &cell)
{
    QFont f;
    f.setFamilies({ cell.fontFamily, QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Zen Hei") });
    f.setPointSizeF(cell.fontSize);
    f.setBold(cell.bold);
    // Shaped text takes the CJK fonts' alternate digit glyphs after Latin letters ("m2",
    // "C15"), which no character maps to: a PDF then loses those digits from its text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void renderPage(QPainter &painter, const PreparedReport &report, int page, const QRectF &target)
{
    if (page < 0 || page >= static_cast<int>(report.pages.size()))
        return;
    const double s = target.width() / report.pageWidth(); // device pixels per millimetre
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.2 * s));
    pen.setCapStyle(Qt::SquareCap);
    const PreparedPage &shown = report.pages[static_cast<size_t>(page)];
    for (const PageItem &item : shown.items) {
        const ReportCell &cell = report.cellOf(item);
        const QRectF at = report.rectOf(item);
        const QRectF r(
            target.left() + at.left() * s, target.top() + at.top() * s, at.width() * s, at.height() * s);
        const QStringView text = shown.text(item);
        if (!text.isEmpty()) {
            QFont f = cellFont(cell);
            // Point sizes are for the paper: scale them with the page.
            f.setPointSizeF(std::max(1.0, cell.fontSize * s * 25.4 / dpi));
            painter.setFont(f);
            painter.setPen(Qt::black);
            QTextOption o(alignmentOf(cell));
            o.setWrapMode(cell.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            // The text is read where the page keeps it, not copied.
            painter.drawText(r.adjusted(padding * s, 0, -padding * s, 0),
                QString::fromRawData(text.data(), text.size()), o);
        }
        if (cell.framed()) {
            painter.setPen(pen);
            if (cell.frameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (cell.frameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (cell.frameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (cell.frameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

QImage renderPageImage(const PreparedReport &report, int page, double dpi)
{
    const double s = dpi / 25.4;
    QImage image(static_cast<int>(std::ceil(report.pageWidth() * s)),
        static_cast<int>(std::ceil(report.pageHeight() * s)), QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter p(&image);
    renderPage(p, report, page, QRectF(0, 0, image.width(), image.height()));
    return image;
}

void setupPrinter(QPrinter &printer, const PreparedReport &report)
{
    const QPageSize size(QSizeF(report.tpl.page.landscape ? report.pageHeight() : report.pageWidth(),
                             report.tpl.page.landscape ? report.pageWidth() : report.pageHeight()),
        QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(size,
        report.tpl.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
}

Status printReport(const PreparedReport &report, QPrinter &printer)
{
    QPainter p;
    if (!p.begin(&printer))
        return fail(ErrorKind::Io, QStringLiteral("无法开始打印。"));
    for (int i = 0; i < static_cast<int>(report.pages.size()); ++i) {
        if (i > 0 && !printer.newPage()) {
            p.end();
            return fail(ErrorKind::Io, QStringLiteral("打印第%1页失败。").arg(i + 1));
        }
        const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
        renderPage(p, report, i, QRectF(0, 0, page.width(), page.height()));
    }
    if (!p.end())
        return fail(ErrorKind::Io, QStringLiteral("打印失败。"));
    return {};
}

Status exportPdf(const PreparedReport &report, const QString &path)
{
    const auto failed
        = [&path] { return fail(ErrorKind::Io, QStringLiteral("保存PDF文件%1失败。").arg(path)); };
    const QFileInfo target(path);
    // The pages go to a file beside the target, then the mended bytes replace the target whole.
    QTemporaryFile drawn(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!drawn.open())
        return failed();
    drawn.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(drawn.fileName());
    setupPrinter(printer, report);
    if (Status s = printReport(report, printer); !s)
        return failed();
    QFile in(drawn.fileName());
    if (!in.open(QIODevice::ReadOnly))
        return failed();
    const QByteArray bytes = in.readAll();
    in.close();
    try {
        replaceFileThroughTemp(mendPdfTextLayer(bytes), path, target.absolutePath());
    } catch (const Error &) {
        return failed();
    }
    return {};
}

double fontTextHeight(const ReportCell &cell, const QString &text)
{
    // Measured on a device of 72 dots per inch, where a point is one dot.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    // Long reports repeat their texts (units, codes, names): each is measured once per look.
    static QHash<QString, double> measured;
    const QString key = QStringLiteral("%1|%2|%3|%4|")
                            .arg(cell.fontFamily)
                            .arg(cell.fontSize)
                            .arg(cell.bold)
                            .arg(cell.width)
        + text;
    if (const auto it = measured.constFind(key); it != measured.cend())
        return it.value();
    const QFontMetricsF m(cellFont(cell), &device);
    const double dotsPerMm = 72.0 / 25.4;
    const double width = std::max(1.0, (cell.width - 2 * padding) * dotsPerMm);
    const QRectF r = m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWrapAnywhere, text);
    if (measured.size() > 100000)
        measured.clear();
    return measured[key] = r.height() / dotsPerMm + 1.0;
}

} // namespace jss::report
