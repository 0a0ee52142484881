/*
 * Matches a cell's text against the searched text and walks a rectangle of cells in search order
 * to the next match. The walk gives each cell one index in that order, so resuming after a found
 * cell starts one past its index. The caller supplies, through callbacks, which columns are shown
 * and the text of each cell.
 */
#include "platform/ui/GridFind.h"

#include <QRegularExpression>

namespace jss::ui {

bool gridTextMatches(const QString &cellText, const QString &searched, const GridFindOptions &options)
{
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!options.wildcards) {
        if (options.wholeCell)
            return cellText.compare(searched, cs) == 0;
        return cellText.contains(searched, cs);
    }
    // With wildcards the search becomes a regular expression: * turns into .* and ? into ., and
    // every other character is escaped, so "a*b?" becomes "a.*b.". DotMatchesEverything lets both
    // cross line breaks.
    QString pattern;
    for (const QChar ch : searched) {
        if (ch == u'*')
            pattern += QStringLiteral(".*");
        else if (ch == u'?')
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(ch));
    }
    if (options.wholeCell)
        pattern = QRegularExpression::anchoredPattern(pattern);
    QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    if (!options.caseSensitive)
        re.setPatternOptions(re.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    return re.match(cellText).hasMatch();
}

bool gridFind(const GridSearchArea &area, const QString &searched, const GridFindOptions &options,
    const std::function<bool(int col)> &columnShown, const std::function<QString(int col, int row)> &cellText,
    int afterCol, int afterRow, int &foundCol, int &foundRow)
{
    if (area.lastCol < area.firstCol || area.lastRow < area.firstRow)
        return false;
    const int cols = area.lastCol - area.firstCol + 1;
    const int rows = area.lastRow - area.firstRow + 1;
    const qint64 total = qint64(cols) * rows;
    // Position in the search order: down each column, or along each row.
    auto position = [&](int col, int row) -> qint64 {
        // Example: in a 3-column, 4-row area starting at (0,0), cell (2,1) is at 1*3+2 = 5 along
        // rows, or at 2*4+1 = 9 down columns.
        return options.leftToRight ? qint64(row - area.firstRow) * cols + (col - area.firstCol)
                                   : qint64(col - area.firstCol) * rows + (row - area.firstRow);
    };
    qint64 start = 0;
    if (afterCol >= 0) {
        // The resume cell is clamped into the area, so a cell outside it resumes from the nearest
        // edge cell.
        const int c = qBound(area.firstCol, afterCol, area.lastCol);
        const int r = qBound(area.firstRow, afterRow, area.lastRow);
        start = position(c, r) + 1;
    }
    for (qint64 p = start; p < total; ++p) {
        const int col = options.leftToRight ? area.firstCol + int(p % cols) : area.firstCol + int(p / rows);
        const int row = options.leftToRight ? area.firstRow + int(p / cols) : area.firstRow + int(p % rows);
        if (!columnShown(col))
            continue;
        if (gridTextMatches(cellText(col, row), searched, options)) {
            foundCol = col;
            foundRow = row;
            return true;
        }
    }
    return false;
}

} // namespace jss::ui
