#pragma once

#include <QAbstractTableModel>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace jss::xml {
class XmlNode;
}

namespace jss::ui {

class StringGrid;

// Cell store of a StringGrid. Grid row 0 (the header) is the view's horizontal header;
// grid rows 1.. are model rows 0..; grid and model columns are the same.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class CellKind : unsigned char { Text, CheckBox, Button };
    struct Cell
    {
        QString text;
        std::shared_ptr<QObject> object;
        xml::XmlNode *item = nullptr; // used on column 0: the element a row shows
        CellKind kind = CellKind::Text;
        bool checked = false;
    };

    explicit StringGridModel(StringGrid *grid);

    int gridRowCount() const { return m_rows; }
    int gridColumnCount() const { return m_cols; }
    void setGridRowCount(int rows);
    void setGridColumnCount(int cols);

    // nullptr outside the grid.
    const Cell *cell(int col, int row) const;
    Cell *cellForWrite(int col, int row);
    void cellChanged(int col, int row);

    // Changes inside an update are announced once when the outermost update ends.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resize(int cols, int rows);
    void announce();

    StringGrid *m_grid;
    std::vector<Cell> m_cells; // row-major, m_cols per row
    int m_rows = 1;
    int m_cols = 1;
    // What the view has been told; differs from m_rows/m_cols only inside an update.
    int m_shownRows = 0;
    int m_shownCols = 1;
    int m_updateDepth = 0;
    bool m_dirty = false;
    // A header cell or the number of columns changed inside the update: the header is
    // announced only then, since the view lays itself out again on every header change.
    bool m_headerDirty = false;
};

} // namespace jss::ui
