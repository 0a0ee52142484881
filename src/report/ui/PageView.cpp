/*
 * Stacks the prepared pages in one column with fixed pixel gaps. Their size comes from the
 * screen's logical dpi times a zoom that is either set directly or, in width or page mode,
 * recomputed by fit() from the viewport. The scroll bars span the whole column. Zoom changes read
 * the current page first and then scroll back to it, and painting draws only the pages that cross
 * the exposed area.
 */
#include "report/ui/PageView.h"

#include "report/ui/PageRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace jss::report {

namespace {

constexpr int gap = 16; // pixels around and between pages

} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Grey around the white paper, as print previews show it.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(160, 160, 165));
    viewport()->setPalette(p);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PageView::setReport(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    fit();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT currentPageChanged();
}

int PageView::pageCount() const
{
    return m_report ? static_cast<int>(m_report->pages.size()) : 0;
}

double PageView::pixelsPerMm() const
{
    // At 96 dpi and zoom 1.0 one millimetre is about 3.78 pixels.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize PageView::pageSize() const
{
    if (!m_report)
        return {};
    const double s = pixelsPerMm();
    return QSize(std::max(1, static_cast<int>(std::lround(m_report->pageWidth() * s))),
        std::max(1, static_cast<int>(std::lround(m_report->pageHeight() * s))));
}

int PageView::pageTop(int index) const
{
    // With 1000-pixel pages, index 1 starts at 16 + 1016 = 1032.
    return gap + index * (pageSize().height() + gap);
}

int PageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The page that fills most of the upper half of the view.
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    // Example: a scroll of 1000, a 600-pixel view and 1000-pixel pages give y = 1200, and (1200 -
    // 8) / 1016 = 1, so page 2.
    const int page = (y - gap / 2) / (pageSize().height() + gap);
    return std::clamp(page + 1, 1, pageCount());
}

void PageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    // Puts the gap above the page at the top of the view.
    verticalScrollBar()->setValue(pageTop(std::clamp(page, 1, pageCount()) - 1) - gap);
    Q_EMIT currentPageChanged();
}

void PageView::setZoomFactor(double factor)
{
    // A set zoom leaves fit mode, so fit() no longer rescales on resize.
    m_fit = Fit::None;
    const int page = currentPage();
    m_zoom = std::clamp(factor, 0.1, 8.0);
    updateScrollBars();
    setCurrentPage(page);
    viewport()->update();
}

void PageView::zoomIn()
{
    setZoomFactor(m_zoom * 1.25);
}

void PageView::zoomOut()
{
    setZoomFactor(m_zoom / 1.25);
}

void PageView::fitToWidth()
{
    const int page = currentPage();
    m_fit = Fit::Width;
    fit();
    setCurrentPage(page);
}

void PageView::fitInView()
{
    const int page = currentPage();
    m_fit = Fit::Page;
    fit();
    setCurrentPage(page);
}

void PageView::fit()
{
    if (m_report && m_fit != Fit::None) {
        const double mm = logicalDpiX() / 25.4;
        const double byWidth = (viewport()->width() - 2.0 * gap) / (m_report->pageWidth() * mm);
        const double byHeight = (viewport()->height() - 2.0 * gap) / (m_report->pageHeight() * mm);
        // Width mode ignores the height; page mode takes the smaller factor so a whole page shows.
        m_zoom = std::clamp(m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight), 0.1, 8.0);
    }
    updateScrollBars();
    viewport()->update();
}

void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    // The bottom of the last page plus one gap: the whole column's height.
    const int height = pageCount() ? pageTop(pageCount()) : 0;
    const int width = pageCount() ? page.width() + 2 * gap : 0;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range is the content height minus the view height, never below zero.
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Refitting here keeps width or page mode in step with the window.
    fit();
}

void PageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    viewport()->update();
    // Any scroll may change the top page, so listeners hear of each one.
    Q_EMIT currentPageChanged();
}

void PageView::paintEvent(QPaintEvent *event)
{
    if (!m_report || m_report->pages.empty())
        return;
    QPainter p(viewport());
    const QSize size = pageSize();
    const int step = size.height() + gap;
    const int top = verticalScrollBar()->value();
    // A page narrower than the view is centred; a wider one starts one gap in and follows the
    // horizontal bar.
    const int left = std::max(gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const QRect visible = event->rect().translated(0, top);
    // Only the pages in sight are drawn.
    const int first = std::max(0, (visible.top() - gap) / step);
    const int last = std::min(pageCount() - 1, (visible.bottom() - gap) / step);
    for (int i = first; i <= last; ++i) {
        const QRect page(left, pageTop(i) - top, size.width(), size.height());
        // A grey copy drawn 3 pixels down and right gives each page a shadow.
        p.fillRect(page.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(page, Qt::white);
        renderPage(p, *m_report, i, QRectF(page));
    }
}

} // namespace jss::report
