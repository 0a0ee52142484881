#include "report/ui/PdfExport.h"

#include "platform/base/FailureText.h"
#include "platform/fs/SafeWrite.h"
#include "report/core/PdfTextLayer.h"
#include "report/ui/PageRenderer.h"
#include "report/ui/PdfTextHints.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace jss::report {

namespace {

// The resolution a printer's high-resolution mode gives a PDF: pages look as they print.
constexpr int kDotsPerInch = 1200;
// The file is written in pieces, so a stop asked while a large file is written takes effect.
constexpr qint64 kWriteStep = 4 << 20;

QString failedPdf(const QString &path, const QString &reason)
{
    return QStringLiteral("无法保存PDF文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

Failure stopped()
{
    return fail(ErrorKind::Cancelled, QStringLiteral("保存PDF已取消。"));
}

// The pages drawn by Qt's PDF writer into memory, where no write can fail unseen.
Expected<QByteArray> drawPdf(const PreparedReport &report, const QString &path, TaskProgress *progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDotsPerInch);
    writer.setCreator(QStringLiteral("jss"));
    const bool landscape = report.tpl.page.landscape;
    const QPageSize size(QSizeF(landscape ? report.pageHeight() : report.pageWidth(),
                             landscape ? report.pageWidth() : report.pageHeight()),
        QPageSize::Millimeter);
    writer.setPageLayout(
        QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(ErrorKind::Failed, failedPdf(path, QStringLiteral("无法开始生成PDF，请稍后再试。")));
    const auto pages = static_cast<qint64>(report.pages.size());
    for (int i = 0; i < static_cast<int>(pages); ++i) {
        if (progress && !progress->step(i, pages)) {
            painter.end();
            return stopped();
        }
        if (i > 0 && !writer.newPage()) {
            painter.end();
            return fail(ErrorKind::Failed,
                failedPdf(path, QStringLiteral("第%1页无法生成，请稍后再试。").arg(i + 1)));
        }
        const QRect page = writer.pageLayout().fullRectPixels(writer.resolution());
        renderPage(painter, report, i, QRectF(0, 0, page.width(), page.height()));
    }
    if (!painter.end() || !bytes.startsWith("%PDF") || !bytes.trimmed().endsWith("%%EOF"))
        return fail(ErrorKind::Failed, failedPdf(path, QStringLiteral("PDF没有完整生成，请稍后再试。")));
    return bytes;
}

} // namespace

Status exportPdf(const PreparedReport &report, const QString &path, TaskProgress *progress)
{
    try {
        Expected<QByteArray> drawn = drawPdf(report, path, progress);
        if (!drawn)
            return drawn.failure();
        if (progress && !progress->stage(QStringLiteral("正在写入PDF文件......")))
            return stopped();
        const QByteArray bytes = mendPdfTextLayer(*drawn, pdfTextHints(report));
        drawn = QByteArray();
        return fs::replaceFileWith(path, [&](QFile &out) -> Status {
            // Written straight to the file, so a failed write leaves its reason in errno.
            for (qint64 at = 0; at < bytes.size();) {
                if (progress && !progress->step(at, bytes.size()))
                    return stopped();
                const qint64 n = std::min(kWriteStep, bytes.size() - at);
                const ssize_t wrote = ::write(out.handle(), bytes.constData() + at, static_cast<size_t>(n));
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0)
                    return fail(ErrorKind::Io, failedPdf(path, systemErrorText(wrote < 0 ? errno : ENOSPC)));
                at += wrote;
            }
            // Every byte must be in the staged file before it may take the target's place.
            if (out.size() != bytes.size())
                return fail(ErrorKind::Io, failedPdf(path, systemErrorText(ENOSPC)));
            return {};
        });
    } catch (const std::bad_alloc &) {
        return fail(ErrorKind::Io, failedPdf(path, systemErrorText(ENOMEM)));
    }
}

} // namespace jss::report
