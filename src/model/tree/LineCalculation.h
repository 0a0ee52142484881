#pragma once

#include <QStringView>

#include <cstdint>

namespace jss {

class TDXGCItem;
class TGSItem;

// What calculating a line needs of it, read once: its formula's text where the line holds
// it, where its position name is, and how its flag and its quantity stand as stored. A
// recalculation of an unchanged project then evaluates every line without going back to
// its attributes, and touches a line only to store a result that differs.
struct LineCalculation
{
    enum class Flag : unsigned char { False, True, Other };

    TGSItem *item = nullptr;
    // The formula's stored text itself, valid while the line is unchanged. A project file
    // is far smaller than 2^31 characters.
    const QChar *formulaText = nullptr;
    double stored = 0; // the quantity's text read exactly, and read with the decimals
    double read = 0;
    std::int32_t formulaSize = 0;
    std::int16_t bw = -1; // index of the position attribute: -1 none, FarBW looked up by name
    Flag flag = Flag::Other; // Other: missing, or a text setBooleanAt does not write
    bool storedKnown = false; // the quantity's text is one readStoredQuantity reads

    static constexpr std::int16_t FarBW = -2;
    QStringView formula() const { return QStringView(formulaText, formulaSize); }
};

// Reads the line as it stands.
void readLine(TGSItem *line, LineCalculation &into);

// Evaluates the line in the project (nil: the line is 0 and sound), stores its flag and
// quantity where they differ and keeps `line` up to date with them; returns the quantity as
// it now reads.
double calculateLine(TDXGCItem *project, LineCalculation &line);

} // namespace jss
