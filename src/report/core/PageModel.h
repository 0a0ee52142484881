#pragma once

#include "report/core/ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <QStringView>

#include <vector>

namespace jss::report {

// One cell placed on a prepared page: how far down the page and how tall, where its text lies
// in the page's texts, and the template cell that gives its column, width, font, alignment and
// frame. A large report places millions of cells: each takes 16 bytes.
struct PageItem
{
    // Hundredths of a millimetre: 16 bits reach 655 mm, beyond the tallest paper.
    quint16 top = 0;
    quint16 height = 0;
    quint32 textAt = 0;
    quint16 textSize = 0;
    quint16 band = 0;
    quint16 cell = 0;
    // The cell's value in the page's numbers when its text is one numeric value (a workbook
    // then holds the number itself); noNumber otherwise.
    quint16 numberAt = noNumber;

    static constexpr quint16 noNumber = 0xFFFF;
    static constexpr double unitsPerMm = 100;
    double topMm() const { return top / unitsPerMm; }
    double heightMm() const { return height / unitsPerMm; }
};
static_assert(sizeof(PageItem) == 16);

struct PreparedPage
{
    std::vector<PageItem> items;
    // The texts of all items, one after another.
    QString texts;
    std::vector<double> numbers;

    QStringView text(const PageItem &item) const
    {
        return QStringView(texts).mid(
            static_cast<qsizetype>(item.textAt), static_cast<qsizetype>(item.textSize));
    }
    bool numeric(const PageItem &item) const { return item.numberAt != PageItem::noNumber; }
    double value(const PageItem &item) const { return numeric(item) ? numbers[item.numberAt] : 0.0; }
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
    // Where the item lies on its page, in millimetres from the page's top left corner.
    QRectF rectOf(const PageItem &item) const
    {
        const ReportCell &cell = cellOf(item);
        return QRectF(tpl.page.marginLeft + cell.x, item.topMm(), cell.width, item.heightMm());
    }
    double pageWidth() const { return tpl.page.width(); }
    double pageHeight() const { return tpl.page.height(); }
};

} // namespace jss::report
