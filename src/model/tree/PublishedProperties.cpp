/*
 * Reads a named published property of a project tree element as display text. Each class has a
 * constant table pairing case-insensitive names with reader functions. PublishedProperty finds the
 * element's class by trying nodeCast in turn and then scans that class's tables. Bills, quota
 * items and lines check the shared table of eight first, then their own. A failure of type Error
 * while reading ends in no value.
 */
#include "model/tree/PublishedProperties.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/util/Utils.h"

#include <span>

namespace jss {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A date as the day count the original's date type holds.
QString dateText(const QDateTime &value)
{
    // The fixed origin of the day count: a day number is the milliseconds from here divided by a
    // day's length, so 1900-01-01 noon counts 2.5.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Rebuilt from the value's date and clock fields, so the count follows the wall-clock reading
    // rather than any time zone or offset the value carries.
    const QDateTime local(value.date(), value.time());
    return FloatToText(static_cast<double>(epoch.msecsTo(local)) / 86400000.0);
}

// Captureless lambdas convert to this plain function pointer, which lets every table below be a
// constexpr array.
template<class T> struct Property
{
    QStringView name;
    QString (*read)(const T &);
};

// The eight properties bills, quota items and lines share.
template<class T>
constexpr Property<T> shared[] = {
    { u"BH", [](const T &i) { return i.BH(); } },
    { u"MC", [](const T &i) { return i.MC(); } },
    { u"DW", [](const T &i) { return i.DW(); } },
    { u"SL", [](const T &i) { return FloatToText(i.SL()); } },
    { u"GS", [](const T &i) { return i.GS(); } },
    { u"BZ", [](const T &i) { return i.BZ(); } },
    { u"BW", [](const T &i) { return i.BW(); } },
    { u"IsCalcError", [](const T &i) { return boolText(i.IsCalcError()); } },
};

// Bill-only names, searched only after the shared table found nothing.
constexpr Property<TQDItem> bill[] = {
    { u"PreQD_NO", [](const TQDItem &i) { return i.PreQD_NO(); } },
    { u"MainQD_NO", [](const TQDItem &i) { return i.MainQD_NO(); } },
    { u"RealSL", [](const TQDItem &i) { return FloatToText(i.RealSL()); } },
    { u"MCBZ", [](const TQDItem &i) { return i.MCBZ(); } },
    { u"IsUserCopy", [](const TQDItem &i) { return boolText(i.IsUserCopy()); } },
    { u"IsExpanded", [](const TQDItem &i) { return boolText(i.IsExpanded()); } },
};

// A line's quantity carries no unit factor: its real quantity is its quantity, so a column of
// real quantities shows lines too.
constexpr Property<TGSItem> line[] = {
    { u"RealSL", [](const TGSItem &i) { return FloatToText(i.SL()); } },
};

// Quota-only names; RealSL here reads the quota item's own RealSL, unlike the line entry, which
// reads SL.
constexpr Property<TDEItem> quota[] = {
    { u"RealSL", [](const TDEItem &i) { return FloatToText(i.RealSL()); } },
    { u"DEType",
        [](const TDEItem &i) {
            // Any kind other than dtQD is shown as dtDE.
            return i.DEType() == TDEType::dtQD ? QStringLiteral("dtQD") : QStringLiteral("dtDE");
        } },
    { u"DEK", [](const TDEItem &i) { return i.DEK(); } },
    { u"MCBZ", [](const TDEItem &i) { return i.MCBZ(); } },
    { u"DEID", [](const TDEItem &i) { return QString::number(i.DEID()); } },
    { u"IsExpanded", [](const TDEItem &i) { return boolText(i.IsExpanded()); } },
    { u"DEGS", [](const TDEItem &i) { return i.DEGS(); } },
};

// A row of the overview list; unlike quantity items it has no shared table.
constexpr Property<TGCGKItem> overviewRow[] = {
    { u"MC", [](const TGCGKItem &i) { return i.MC(); } },
    { u"NR", [](const TGCGKItem &i) { return i.NR(); } },
    { u"BL", [](const TGCGKItem &i) { return i.BL(); } },
};

// DYRQ goes through dateText, so it shows as a day count, not as date text.
constexpr Property<TGCGKList> overview[] = {
    { u"GCMC", [](const TGCGKList &i) { return i.GCMC(); } },
    { u"BZDW", [](const TGCGKList &i) { return i.BZDW(); } },
    { u"BZR", [](const TGCGKList &i) { return i.BZR(); } },
    { u"FHR", [](const TGCGKList &i) { return i.FHR(); } },
    { u"JSDW", [](const TGCGKList &i) { return i.JSDW(); } },
    { u"DYRQ", [](const TGCGKList &i) { return dateText(i.DYRQ()); } },
};

// Both dates use the same day count as DYRQ.
constexpr Property<TGCInfo> header[] = {
    { u"GCMC", [](const TGCInfo &i) { return i.GCMC(); } },
    { u"GCBH", [](const TGCInfo &i) { return i.GCBH(); } },
    { u"Ver", [](const TGCInfo &i) { return i.Ver(); } },
    { u"PassWord", [](const TGCInfo &i) { return i.PassWord(); } },
    { u"CreateDate", [](const TGCInfo &i) { return dateText(i.CreateDate()); } },
    { u"LastUseDate", [](const TGCInfo &i) { return dateText(i.LastUseDate()); } },
};

template<class T> QString unitName(const T &i)
{
    return i.MC();
}
// Fee items and unit items publish only their MC.
template<class T> constexpr Property<T> named[] = { { u"MC", unitName<T> } };

template<class T>
std::optional<QString> lookUp(const T &item, QStringView name, std::span<const Property<T>> table)
{
    // Linear and case-insensitive; the first entry whose name matches wins, so "mc", "Mc" and "MC"
    // all read the same cell.
    for (const Property<T> &p : table)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.read(item);
    return std::nullopt;
}

template<class T> std::optional<QString> itemProperty(const T &item, QStringView name)
{
    // Only the eight shared names; a miss here sends the caller on to the class's own table.
    return lookUp<T>(item, name, shared<T>);
}

} // namespace

// Returns the first table hit, or nothing for an unmatched class or name.
std::optional<QString> PublishedProperty(const xml::XmlNode &item, QStringView name)
{
    // Reading can throw Error from within any reader; catching it here turns the cell into no
    // value instead of failing the grid.
    try {
        // The shared table is tried before the line table, so a shared name always takes the
        // shared reading.
        if (const auto *gs = nodeCast<TGSItem>(&item)) {
            if (auto v = itemProperty(*gs, name))
                return v;
            return lookUp<TGSItem>(*gs, name, line);
        }
        if (const auto *de = nodeCast<TDEItem>(&item)) {
            if (auto v = itemProperty(*de, name))
                return v;
            return lookUp<TDEItem>(*de, name, quota);
        }
        if (const auto *qd = nodeCast<TQDItem>(&item)) {
            if (auto v = itemProperty(*qd, name))
                return v;
            return lookUp<TQDItem>(*qd, name, bill);
        }
        if (const auto *row = nodeCast<TGCGKItem>(&item))
            return lookUp<TGCGKItem>(*row, name, overviewRow);
        if (const auto *fb = nodeCast<TFBItem>(&item))
            return lookUp<TFBItem>(*fb, name, named<TFBItem>);
        if (const auto *dw = nodeCast<TDWGCItem>(&item))
            return lookUp<TDWGCItem>(*dw, name, named<TDWGCItem>);
        if (const auto *gk = nodeCast<TGCGKList>(&item))
            return lookUp<TGCGKList>(*gk, name, overview);
        if (const auto *info = nodeCast<TGCInfo>(&item))
            return lookUp<TGCInfo>(*info, name, header);
    } catch (const Error &) {
        // A date that cannot be read: the cell shows the stored text.
    }
    // Reached when no cast matched, when no table entry matched, or after a caught Error.
    return std::nullopt;
}

} // namespace jss
