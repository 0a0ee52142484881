#include "report/ui/PageRenderer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextOption>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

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

Status printReport(const PreparedReport &report, QPrinter &printer, TaskProgress *progress)
{
    QPainter p;
    if (!p.begin(&printer))
        return fail(ErrorKind::Io, QStringLiteral("无法开始打印，请检查打印机是否可用后再试。"));
    const auto pages = static_cast<qint64>(report.pages.size());
    for (int i = 0; i < static_cast<int>(pages); ++i) {
        if (progress && !progress->step(i, pages)) {
            // Nothing of a stopped job reaches the printer.
            printer.abort();
            p.end();
            return fail(ErrorKind::Cancelled, QStringLiteral("打印已取消。"));
        }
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

namespace {

// Measures text in one look (family, size, weight) on a device of 72 dots per inch, where a point
// is one dot. A report asks for every wrapped cell of every row, so the common case, a text that
// plainly fits on one line, is answered from the advances of its characters without laying it out.
class FaceMeasure
{
public:
    explicit FaceMeasure(const ReportCell &cell)
        : m_family(cell.fontFamily)
        , m_size(cell.fontSize)
        , m_bold(cell.bold)
        , m_metrics(cellFont(cell), &device())
        , m_advances(0x10000, -1.0f)
    {
        // Latin and CJK on one line: as tall as a single line of this look gets.
        m_oneLine
            = m_metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWrapAnywhere, QStringLiteral("Xg工"))
                  .height();
    }

    bool isFor(const ReportCell &cell) const
    {
        return cell.fontSize == m_size && cell.bold == m_bold && cell.fontFamily == m_family;
    }

    // Height in dots of `text` wrapped to `width` dots.
    double height(double width, const QString &text)
    {
        if (fitsOnOneLine(width, text))
            return m_oneLine;
        // Texts that wrap repeat (names of bills and quotas): each is laid out once per width.
        QHash<QString, double> &known = m_wrapped[width];
        if (const auto it = known.constFind(text); it != known.cend())
            return it.value();
        if (known.size() > 100000)
            known.clear();
        return known[text]
            = m_metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWrapAnywhere, text).height();
    }

private:
    static const QImage &device()
    {
        static const QImage image = [] {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(2835); // 72 dpi
            i.setDotsPerMeterY(2835);
            return i;
        }();
        return image;
    }

    // With shaping off a line is as wide as its characters' advances; a small margin keeps
    // rounding from ever calling a text that just wraps a single line.
    bool fitsOnOneLine(double width, const QString &text)
    {
        const double limit = width * 0.98 - 0.5;
        double sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || c.isSurrogate())
                return false;
            float &a = m_advances[u];
            if (a < 0)
                a = static_cast<float>(m_metrics.horizontalAdvance(c));
            sum += a;
            if (sum > limit)
                return false;
        }
        return true;
    }

    QString m_family;
    double m_size;
    bool m_bold;
    QFontMetricsF m_metrics;
    std::vector<float> m_advances; // by UTF-16 unit; negative until measured
    double m_oneLine = 0;
    std::map<double, QHash<QString, double>> m_wrapped;
};

} // namespace

double fontTextHeight(const ReportCell &cell, const QString &text)
{
    // Reports are prepared on the window's thread; a report uses a handful of looks.
    static std::vector<std::unique_ptr<FaceMeasure>> faces;
    FaceMeasure *face = nullptr;
    for (const auto &f : faces)
        if (f->isFor(cell)) {
            face = f.get();
            break;
        }
    if (!face)
        face = faces.emplace_back(std::make_unique<FaceMeasure>(cell)).get();
    const double dotsPerMm = 72.0 / 25.4;
    const double width = std::max(1.0, (cell.width - 2 * padding) * dotsPerMm);
    return face->height(width, text) / dotsPerMm + 1.0;
}

} // namespace jss::report
