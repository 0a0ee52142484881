#pragma once

#include "report/core/PageModel.h"

#include <QAbstractScrollArea>

#include <memory>

namespace jss::report {

// The prepared pages one below the other, each drawn when it comes into sight: a report of
// thousands of pages shows its first page at once and keeps no picture of the others.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setReport(std::shared_ptr<const PreparedReport> report);
    int pageCount() const;
    // 1-based: the page at the top of the view.
    int currentPage() const;
    void setCurrentPage(int page);

    // 1.0 draws the paper at its size on the screen.
    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double factor);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();

Q_SIGNALS:
    // The page at the top changed, or the pages did.
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };
    double pixelsPerMm() const;
    QSize pageSize() const;
    int pageTop(int index) const;
    void fit();
    void updateScrollBars();

    std::shared_ptr<const PreparedReport> m_report;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
};

} // namespace jss::report
