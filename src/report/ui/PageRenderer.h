#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"
#include "report/core/TaskProgress.h"
#include "report/core/TextMeasure.h"

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QPrinter;

namespace jss::report {

// The font a template cell names, with the Chinese fonts installed here behind it: "宋体"
// and the other Windows names exist on few machines here.
QFont cellFont(const ReportCell &cell);

// Paints one prepared page into `target` (device pixels), scaled to fit its width.
void renderPage(QPainter &painter, const PreparedReport &report, int page, const QRectF &target);

// One page as an image, `dpi` dots per inch, white paper.
QImage renderPageImage(const PreparedReport &report, int page, double dpi = 96);

// Every page on the printer, one after the other; safe on any thread. With `progress`, each
// page is a step and a request to stop abandons the job.
Status printReport(const PreparedReport &report, QPrinter &printer, TaskProgress *progress = nullptr);
// The printer's paper and orientation made those of the template.
void setupPrinter(QPrinter &printer, const PreparedReport &report);

// Measures wrapped text with the fonts that will draw it. GUI thread only (it keeps a cache).
double fontTextHeight(const ReportCell &cell, const QString &text);

} // namespace jss::report
