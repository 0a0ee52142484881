#pragma once

#include <QStringView>

#include <cstdint>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;
class TQDItem;
class TDEItem;
class TGSItem;

// What calculating an item needs of it, read once: where the texts it evaluates are, and how
// its flag and its quantity stand as stored. A recalculation of an unchanged project then
// calculates every item without going back to its attributes, and touches an item only to
// store a result that differs. The texts are the stored ones themselves, valid while the item
// is unchanged; a project file is far smaller than 2^31 characters.

// A stored quantity as read.
struct StoredQuantity
{
    double stored = 0; // the text read exactly, and read with the decimals
    double read = 0;
    bool known = false; // the text is one readStoredQuantity reads
};

// An item's position name (BW) as the index of names takes it: the stored text itself, valid
// as the formula's is, and its hash.
struct PositionText
{
    const QChar *text = nullptr; // nil: the item has none, or an empty one
    std::int32_t size = 0;
    std::uint32_t hash = 0;

    QStringView view() const { return QStringView(text, size); }
};

// A stored flag as read.
enum class StoredFlag : unsigned char { False, True, Other }; // Other: missing, or another text

// A calculation line.
struct LineCalculation
{
    TGSItem *item = nullptr;
    const QChar *formulaText = nullptr;
    StoredQuantity sl;
    PositionText bw;
    std::int32_t formulaSize = 0;
    StoredFlag flag = StoredFlag::Other;
    std::uint8_t missing = 0; // of the flag and the quantity: room is made before storing

    QStringView formula() const { return QStringView(formulaText, formulaSize); }
};

// A quota item: its quantity is its lines' sum, or the quantity typed for it, in its unit.
struct QuotaCalculation
{
    TDEItem *item = nullptr;
    double factor = 1; // of its unit
    double typed = 0;
    bool hasTyped = false;
    bool flagged = false; // its flag is set
    PositionText bw;
    StoredQuantity sl;
};

// A bill item: its quantity is its formula's value, in its unit.
struct BillCalculation
{
    TQDItem *item = nullptr;
    const QChar *formulaText = nullptr;
    double factor = 1;
    StoredQuantity sl;
    PositionText bw;
    std::int32_t formulaSize = 0;
    StoredFlag flag = StoredFlag::Other;
    std::uint8_t missing = 0; // as a line's

    QStringView formula() const { return QStringView(formulaText, formulaSize); }
};

// Each reads the item as it stands, and changes nothing: a plan may be read on a thread of
// its own while the calculation runs on other items (see PlansAhead).
void readLine(TGSItem *line, LineCalculation &into);
void readQuota(TDEItem *quota, QuotaCalculation &into);
void readBill(TQDItem *bill, BillCalculation &into);

// Evaluates the line in the project (nil: the line is 0 and sound), stores its flag and
// quantity where they differ and keeps `line` up to date with them; returns the quantity as
// it now reads.
double calculateLine(TDXGCItem *project, LineCalculation &line);
// Notes the quota item's position, before its lines are calculated.
void beginQuota(TDXGCItem *project, const QuotaCalculation &quota);
// Stores the quota item's quantity from the sum of its lines, keeping `quota` up to date.
void finishQuota(TDXGCItem *project, QuotaCalculation &quota, double sum);
// Notes the bill's position, evaluates its formula in the project and stores its flag and
// quantity, keeping `bill` up to date.
void calculateBill(TDXGCItem *project, BillCalculation &bill);

} // namespace jss
