/*
 * Keeps the built-in column layouts in one map for the whole process, keyed by grid name compared
 * without regard to case, so "DXTLQD" finds the "dxtlQD" entry. The map is built on first use with
 * the calculation sheet's columns. registerDefaultGridLayout adds or replaces an entry.
 * defaultGridLayout returns a pointer into the map; its contents change if that name is registered
 * again. makeGridColumn builds the column properties the layouts hold.
 */
#include "services/grid/DefaultGridLayouts.h"

#include <map>

namespace jss {

namespace {

// Names differing only in case are one key, so registering "DXTLQD" replaces the layout stored as
// "dxtlQD".
struct CaseInsensitiveLess
{
    bool operator()(const QString &a, const QString &b) const
    {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

using Registry = std::map<QString, GridLayout, CaseInsensitiveLess>;

Registry builtIn()
{
    Registry r;
    // The calculation sheet: number, position, code, name or formula, unit, quantity, library.
    r[QStringLiteral("dxtlQD")] = {
        makeGridColumn(QStringLiteral("序号"), 40, {}, QStringLiteral("xh"), 2, false),
        makeGridColumn(QStringLiteral("部位"), 60, QStringLiteral("BW"), QStringLiteral("BW")),
        // Codes are digits with leading zeros: shown as they are, never as numbers.
        makeGridColumn(QStringLiteral("编号"), 100, QStringLiteral("BH"), QStringLiteral("BH"), 0, true,
            TGridColProp::Text, -1),
        makeGridColumn(QStringLiteral("名称/计算式"), 300, QStringLiteral("MC"), QStringLiteral("MC"), 0,
            true, TGridColProp::Memo, -1),
        makeGridColumn(QStringLiteral("单位"), 50, QStringLiteral("DW"), QStringLiteral("DW"), 2, true,
            TGridColProp::PickList, -1),
        makeGridColumn(QStringLiteral("工程量"), 90, QStringLiteral("RealSL"), QStringLiteral("SL"), 1, true,
            TGridColProp::Text, 3),
        makeGridColumn(QStringLiteral("定额库"), 120, QStringLiteral("dek"), QStringLiteral("dek"), 0, true,
            TGridColProp::PickList, -1),
    };
    return r;
}

Registry &registry()
{
    // Built once, on the first call, so a lookup made before any window registers still finds the
    // calculation sheet's layout.
    static Registry r = builtIn();
    return r;
}

} // namespace

void registerDefaultGridLayout(const QString &gridName, GridLayout columns)
{
    // operator[] inserts a new entry or overwrites the existing one, and the columns are moved
    // into place.
    registry()[gridName] = std::move(columns);
}

const GridLayout *defaultGridLayout(const QString &gridName)
{
    const Registry &r = registry();
    const auto it = r.find(gridName);
    return it == r.end() ? nullptr : &it->second;
}

std::shared_ptr<const TGridColProp> makeGridColumn(const QString &caption, int width, const QString &attrName,
    const QString &colId, int alignment, bool canEdit, quint8 editor, int decimals, bool showed, bool isSum)
{
    auto p = std::make_shared<TGridColProp>();
    p->Caption = caption;
    p->ColWidth = width;
    p->xmlAttrName = attrName;
    p->ColID = colId;
    p->Alignment = alignment;
    p->CanEdit = canEdit;
    p->EditorType = editor;
    p->Decimal = decimals;
    p->Showed = showed;
    p->IsSum = isSum;
    return p;
}

} // namespace jss
