#pragma once

#include "report/core/PageModel.h"
#include "report/ui/PageView.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QToolBar;

namespace jss::report {

// The prepared pages on screen: a tool bar (zoom, pages, print, PDF) over the pages drawn by
// the same renderer as the printer's.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setReport(std::shared_ptr<const PreparedReport> report);
    const PreparedReport *report() const { return m_report.get(); }
    void clear();
    // The name 保存PDF offers for the file, without folder or extension ("报表" when none).
    void setDocumentName(const QString &name);

    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    QToolBar *toolBar() const { return m_toolBar; }
    PageView *view() const { return m_view; }

Q_SIGNALS:
    void printRequested();
    // A report was shown or the preview emptied.
    void reportChanged();

private:
    void updatePageLabel();
    void savePdf();

    std::shared_ptr<const PreparedReport> m_report;
    PageView *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_pdfAction = nullptr;
    QString m_documentName;
};

} // namespace jss::report
