#pragma once

#include "report/core/ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace jss::report {

// One cell placed on a prepared page: where (millimetres from the page's top left corner),
// the text it shows and the template cell that gives its font, alignment and frame.
struct PageItem
{
    QRectF rect;
    QString text;
    int band = 0;
    int cell = 0;
    // Set when the text is one numeric value, so a workbook can hold the number itself.
    bool numeric = false;
    double value = 0;
};

struct PreparedPage
{
    std::vector<PageItem> items;
};

// The prepared pages: what preview, printer, PDF and workbook all draw from.
struct PreparedReport
{
    ReportTemplate tpl;
    std::vector<PreparedPage> pages;

    const ReportCell &cellOf(const PageItem &item) const
    {
        return tpl.bands[static_cast<size_t>(item.band)].cells[static_cast<size_t>(item.cell)];
    }
    double pageWidth() const { return tpl.page.width(); }
    double pageHeight() const { return tpl.page.height(); }
};

} // namespace jss::report
