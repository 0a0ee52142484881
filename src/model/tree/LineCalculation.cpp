/*
 * Reads once what a calculation line needs, then stores its result, writing attributes only where
 * the stored values differ. readLine finds the formula, position, flag and quantity in one scan
 * and keeps the formula as a pointer and size into the stored text. calculateLine notes the
 * position, evaluates the formula, updates the flag and quantity, and refreshes the
 * LineCalculation so the next pass can compare again. readLine must come first, and the item must
 * stay unchanged in between, or the kept pointer goes stale.
 */
#include "model/tree/LineCalculation.h"

#include "model/tree/QuantityText.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"

#include <iterator>
#include <limits>

namespace jss {

namespace {

// Other stands for a missing flag or any other text. It never equals True or False, so the next
// calculation rewrites it.
LineCalculation::Flag flagOf(const QString &text)
{
    if (prop::isBooleanText(text, true))
        return LineCalculation::Flag::True;
    if (prop::isBooleanText(text, false))
        return LineCalculation::Flag::False;
    return LineCalculation::Flag::Other;
}

void readQuantity(const TGSItem *line, int at, LineCalculation &into)
{
    // storedKnown is false when the attribute is missing or unreadable, which forces a write.
    into.storedKnown = at >= 0
        && prop::readStoredQuantity(line->attributeAt(at).value, QuantityDecimal(), into.stored, into.read);
}

} // namespace

void readLine(TGSItem *line, LineCalculation &into)
{
    // One scan finds every attribute used.
    static const QString *const used[] = { &attr::mc, &attr::bw, &attr::err, &attr::sl };
    int at[std::size(used)];
    prop::indexesOf(line, used, at);
    // A first calculation adds the flag and the quantity: room for both at once. The texts
    // stay where they are when the attributes move.
    if (const int missing = (at[2] < 0) + (at[3] < 0))
        line->reserveAttributes(line->attributeCount() + missing);
    into.item = line;
    const QStringView formula = at[0] >= 0 ? QStringView(line->attributeAt(at[0]).value) : QStringView();
    into.formulaText = formula.data();
    into.formulaSize = static_cast<std::int32_t>(formula.size());
    // A missing attribute's -1 fits the short field, so bw == -1 means the line has no position.
    into.bw = at[1] <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(at[1])
                                                                : LineCalculation::FarBW;
    into.flag = at[2] >= 0 ? flagOf(line->attributeAt(at[2]).value) : LineCalculation::Flag::Other;
    readQuantity(line, at[3], into);
}

double calculateLine(TDXGCItem *dx, LineCalculation &line)
{
    TGSItem *item = line.item;
    // When bw is not a usable index (not 0 or more), the position is found again by name.
    if (dx && line.bw != -1 && dx->notingPositions())
        dx->NotePosition(
            item, item->attributeAt(line.bw >= 0 ? line.bw : prop::indexOf(item, attr::bw)).value);
    // Without an evaluator, or when nothing is left of the formula, the line is 0 and sound.
    const Expected<double> r
        = dx && dx->prepareFormula(line.formula()) ? dx->evaluatePrepared() : Expected<double>(0.0);
    const bool failed = !r.ok();
    // The flag is written only when it changes. For example, Other plus a failed evaluation writes
    // true.
    if (line.flag != (failed ? LineCalculation::Flag::True : LineCalculation::Flag::False)) {
        prop::setBooleanAt(item, prop::indexOf(item, attr::err), attr::err, failed);
        line.flag = failed ? LineCalculation::Flag::True : LineCalculation::Flag::False;
    }
    const double value = r.valueOr(0.0);
    // When the stored text already gives this value, the item is left untouched and the value read
    // earlier is returned.
    if (line.storedKnown && prop::keepsStoredQuantity(line.stored, value))
        return line.read;
    const int at = prop::indexOf(item, attr::sl);
    bool changed = false;
    const double read = prop::storeQuantityAt(item, at, attr::sl, value, changed);
    if (changed && dx)
        dx->NoteQuantityChanged();
    // An attribute that was just added had no index at read time, so it is looked up again before
    // stored and read are refreshed.
    readQuantity(item, at >= 0 ? at : prop::indexOf(item, attr::sl), line);
    return read;
}

} // namespace jss
