#pragma once

#include <QString>

#include <functional>

namespace jss::ui {

// Options of a grid search, as the find window offers them.
struct GridFindOptions
{
    enum class Scope { AllCells, CurrentColumn, CurrentRow };
    bool caseSensitive = false;
    bool wholeCell = false;
    bool wildcards = false; // * and ? in the searched text
    bool leftToRight = false; // along each row; otherwise down each column
    Scope scope = Scope::AllCells;
};

// Whether a cell text matches the searched text under the options.
bool gridTextMatches(const QString &cellText, const QString &searched, const GridFindOptions &options);

// A search over a rectangle of cells (first..last column and row, inclusive), starting
// after (afterCol, afterRow) in the search order, or at the first cell when afterCol < 0.
// Returns false when no later cell matches; the order never wraps around.
struct GridSearchArea
{
    int firstCol = 0;
    int lastCol = -1;
    int firstRow = 0;
    int lastRow = -1;
};
bool gridFind(const GridSearchArea &area, const QString &searched, const GridFindOptions &options,
    const std::function<bool(int col)> &columnShown, const std::function<QString(int col, int row)> &cellText,
    int afterCol, int afterRow, int &foundCol, int &foundRow);

} // namespace jss::ui
