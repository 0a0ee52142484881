/*
 * Builds the preview widget: a tool bar whose actions drive the PageView's zoom and paging, a page
 * label kept in step with the view, and print and PDF actions that act on the report it holds.
 * setReport is the one place the report changes; it treats a report without pages as none, shows
 * or hides the view, enables or disables the page actions, and emits reportChanged. Printing is
 * only signalled outward, while saving a PDF is done here through the ask and save helpers of
 * ReportExport.
 */
#include "report/ui/ReportPreview.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/FileFilters.h"
#include "report/ui/ReportExport.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace jss::report {

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("pvPages"));
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    // With no report the pages are hidden: the tool bar stays at the top, not in the middle.
    layout->addStretch(0);

    // add returns the action so that the print and PDF actions can be kept and enabled or disabled
    // with the report; the generic slot lets each lambda connect straight to triggered.
    const auto add = [this](const QString &name, const QString &text, auto slot) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("acZoomIn"), QStringLiteral("放大"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("acZoomOut"), QStringLiteral("缩小"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("acFitWidth"), QStringLiteral("页宽"), [this] { m_view->fitToWidth(); });
    add(QStringLiteral("acWholePage"), QStringLiteral("整页"), [this] { m_view->fitInView(); });
    m_toolBar->addSeparator();
    add(QStringLiteral("acFirstPage"), QStringLiteral("首页"), [this] { setCurrentPage(1); });
    // Moving past either end does nothing harmful: setCurrentPage clamps, so prior on page 1 stays
    // on page 1.
    add(QStringLiteral("acPriorPage"), QStringLiteral("上一页"),
        [this] { setCurrentPage(currentPage() - 1); });
    // The label lands between prior and next only because it is added to the tool bar at this
    // point in the sequence.
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_toolBar->addWidget(m_pageLabel);
    add(QStringLiteral("acNextPage"), QStringLiteral("下一页"),
        [this] { setCurrentPage(currentPage() + 1); });
    add(QStringLiteral("acLastPage"), QStringLiteral("末页"), [this] { setCurrentPage(pageCount()); });
    m_toolBar->addSeparator();
    m_printAction
        = add(QStringLiteral("acPreviewPrint"), QStringLiteral("打印"), [this] { Q_EMIT printRequested(); });
    m_pdfAction = add(QStringLiteral("acSavePdf"), QStringLiteral("保存PDF"), [this] { savePdf(); });

    // Page changes that the view reports itself are mirrored in the label, as well as those made
    // through setCurrentPage.
    connect(m_view, &PageView::currentPageChanged, this, &ReportPreview::updatePageLabel);
    // Starts in the empty state: the view is hidden, print and PDF are disabled and the label
    // reads 0 / 0.
    setReport(nullptr);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    // An empty page list counts as no report, so the page count is never 0 while a report is held.
    if (m_report && m_report->pages.empty())
        m_report.reset();
    // Without a report the view is hidden, so nothing stale is ever on screen, and what acts
    // on the pages is disabled.
    m_view->setVisible(m_report != nullptr);
    m_printAction->setEnabled(m_report != nullptr);
    m_pdfAction->setEnabled(m_report != nullptr);
    m_view->setReport(m_report);
    // Each new report opens on page 1; with no report setCurrentPage returns early, and the label
    // is set on the next line.
    setCurrentPage(1);
    updatePageLabel();
    Q_EMIT reportChanged();
}

void ReportPreview::clear()
{
    setReport(nullptr);
}

int ReportPreview::pageCount() const
{
    return m_report ? static_cast<int>(m_report->pages.size()) : 0;
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    // Example: with 5 pages, a request for 0 goes to page 1 and a request for 9 goes to page 5.
    m_view->setCurrentPage(std::clamp(page, 1, pageCount()));
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(pageCount() ? QStringLiteral(" %1 / %2 ").arg(currentPage()).arg(pageCount())
                                     : QStringLiteral(" 0 / 0 "));
}

void ReportPreview::setDocumentName(const QString &name)
{
    m_documentName = name;
}

void ReportPreview::savePdf()
{
    if (!m_report)
        return;
    const QString name = m_documentName.isEmpty() ? QStringLiteral("报表") : m_documentName;
    const QString path = askExportFile(this, QStringLiteral("保存PDF"), name + QStringLiteral(".pdf"),
        ui::filters::pdf(), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    // The pages shown now are written, whatever the preview shows meanwhile.
    const Status s = savePdfFile(this, m_report, path);
    // A cancelled save stays silent; any other failure shows its message.
    if (s)
        ui::DialogService::instance().information(this, savedFileMessage(path));
    else if (s.kind() != ErrorKind::Cancelled)
        ui::DialogService::instance().information(this, s.message());
}

} // namespace jss::report
