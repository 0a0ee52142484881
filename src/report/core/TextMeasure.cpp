/*
 * Estimates a cell's text height without fonts, filling lines of the cell's width with fixed
 * character widths.
 */
#include "report/core/TextMeasure.h"

#include <cmath>

namespace jss::report {

double estimateTextHeight(const ReportCell &cell, const QString &text)
{
    const double em = cell.fontSize * mmPerPoint;
    const double lineHeight = em * 1.25;
    // At 10.5 pt an em is about 3.70 mm; a 20 mm cell leaves 19 mm, which holds five Chinese
    // characters per line.
    const double width = std::max(cell.width - 1.0, em);
    int lines = 1;
    double x = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            ++lines;
            x = 0;
            continue;
        }
        const double w = ch.unicode() >= 0x2E80 ? em : em * 0.5;
        if (x + w > width + 1e-9 && x > 0) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * lineHeight + 1.0;
}

} // namespace jss::report
