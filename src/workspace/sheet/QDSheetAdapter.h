#pragma once

#include "model/tree/DocumentObserver.h"
#include "services/grid/DefaultGridLayouts.h"

#include <QString>

#include <functional>
#include <tuple>
#include <vector>

namespace jss {

class TDXGCItem;
class TFBItem;
class TGridColProp;

enum class SheetRowKind : unsigned char { Bill, Quota, Line };

// One row of the calculation sheet: a model item, which is also the row's key.
struct SheetRow
{
    xml::XmlNode *item; // a TQDItem, TDEItem or TGSItem of the division
    SheetRowKind kind;
    unsigned char depth; // 0 bill, 1 quota item, 2 line
    bool expanded; // IsExpanded of a bill or quota item; false for a line
    int number; // 1-based position in its list, the "xh" column
    int parent; // the row of the item above; -1 for a bill
    int end; // one past the last row of the item's subtree
};

// What the calculation sheet shows of a division, without a window: its bills, under each its
// quota items, under each its lines, in document order, and the text of each cell through
// GetColumnValue. It reads the model and keeps nothing else: it follows the project's change
// notices, marks its rows stale and rebuilds them when next asked, and lets go of a division
// that is removed.
class QDSheetAdapter : public DocumentObserver
{
public:
    explicit QDSheetAdapter(TFBItem *division = nullptr);
    ~QDSheetAdapter() override;
    QDSheetAdapter(const QDSheetAdapter &) = delete;
    QDSheetAdapter &operator=(const QDSheetAdapter &) = delete;

    // The division shown; nil shows nothing. Cleared when the division goes.
    void setDivision(TFBItem *division);
    TFBItem *division() const { return m_division; }

    // The sheet's columns (the stored layout of "dxtlQD").
    void setColumns(GridLayout columns)
    {
        m_columns = std::move(columns);
        forgetColumns();
    }
    // The columns' properties objects were replaced: what was learnt of them is dropped.
    void forgetColumns()
    {
        m_readers.clear();
        m_plan = {};
    }
    const GridLayout &columns() const { return m_columns; }

    // Called whenever what the sheet shows may have changed: rows (they are stale then) or
    // only cell texts. It may ask for the rows at once or later.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // Every row of the division's tree, collapsed ones included.
    const std::vector<SheetRow> &rows();
    // The rows shown with the stored expanded states: indexes into rows() of those whose
    // bill and quota item above are expanded.
    const std::vector<int> &visibleRows();
    bool isStale() const { return m_stale; }

    // The row of an item; -1 when it has none.
    int rowOf(const xml::XmlNode *item);
    // A cell's text: the row number in a column whose ColID is "xh", nothing in a column
    // without xmlAttrName, otherwise GetColumnValue of the row's item.
    QString cellText(int row, const TGridColProp &column);
    // The same by column ID (ignoring case; the last column with that ID); empty for an ID
    // no column has.
    QString cellText(int row, const QString &columnId);
    // Every cell of a row at once, one text per column (empty for a nil column), as cellText
    // gives them: what a rebuild reading each cell of a large sheet asks for.
    void rowTexts(int row, const std::vector<const TGridColProp *> &columns, std::vector<QString> &texts);
    // The same for a row as it was read, whose item is still in the project.
    void rowTexts(
        const SheetRow &row, const std::vector<const TGridColProp *> &columns, std::vector<QString> &texts);

    void itemAdded(xml::XmlNode *item) override;
    void itemAboutToBeRemoved(xml::XmlNode *item) override;
    void itemMoved(xml::XmlNode *item, int from) override;
    void attributeChanged(xml::XmlNode *item, const QString &name) override;
    void batchEnded() override;

private:
    void rebuild();
    void markStale();
    void tell();
    bool shows(const xml::XmlNode *item) const;
    void detach();

    // How a column's cells are read; columns are told apart by their properties object, which
    // lives as long as the column (setColumns and forgetColumns drop what is remembered).
    // Attribute: a line's cell in a column naming what lines do not publish (RealSL, DEK, ...).
    enum class Reader : unsigned char { Number, Blank, Stored, Attribute, Value };
    Reader readerOf(const TGridColProp &column);
    // Reader, line attribute, and whether the column shows quantities.
    std::vector<std::tuple<const TGridColProp *, Reader, bool, bool>> m_readers;
    // The decimals a column's numbers show: its own, but never more in a quantity column than
    // the quantity decimals of the settings, to which quantities are rounded.
    int decimalsOf(const TGridColProp &column) const;
    // Whether the column shows a quantity (SL or RealSL), as told when its reader was chosen.
    bool isQuantityColumn(const TGridColProp &column) const;
    bool m_lineAttribute = false; // of the column readerOf told last
    const QString &numberText(int number);
    void planRow(const std::vector<const TGridColProp *> &columns);
    QString readCell(const SheetRow &row, const TGridColProp &column, Reader reader, bool lineAttribute,
        const QString &attribute);

    // How rowTexts reads the columns it was last given: each column's reader and the slot of
    // its attribute among the distinct names read in one pass over a row's attributes.
    struct RowPlan
    {
        std::vector<const TGridColProp *> columns;
        std::vector<Reader> readers;
        std::vector<bool> lineAttribute;
        std::vector<int> slots; // -1 for a column that reads no attribute
        std::vector<const QString *> names;
        std::vector<int> found; // per name, the attribute's place in the row's item
    };
    RowPlan m_plan;
    std::vector<QString> m_numbers; // "1", "2", ...: shared by the rows of every rebuild

    TFBItem *m_division = nullptr;
    TDXGCItem *m_project = nullptr;
    GridLayout m_columns;
    std::function<void()> m_changed;
    std::vector<SheetRow> m_rows;
    std::vector<int> m_visible;
    bool m_stale = true;
};

} // namespace jss
