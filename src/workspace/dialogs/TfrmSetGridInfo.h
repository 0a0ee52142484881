#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class TGridColProp;

namespace ui {
class StringGrid;
class TreeList;
} // namespace ui

// "表格设置": the column layout of one grid, edited on copies of its columns' properties and
// applied to the grid only on OK.
class TfrmSetGridInfo : public QDialog
{
    Q_OBJECT
public:
    // Width and decimals are kept to what a column can take.
    static constexpr int MaxColWidth = 2000;
    // A negative Decimal marks a text column (any negative number alike); numbers take 0 to 10.
    static constexpr int MinDecimal = -1;
    static constexpr int MaxDecimal = 10;

    // The selected column is drawn on `selectedNodeColor` (none: the style's own).
    explicit TfrmSetGridInfo(QColor selectedNodeColor = {}, QWidget *parent = nullptr);
    ~TfrmSetGridInfo() override;

    // Takes copies of the columns that carry properties, hidden ones included, in column order.
    void loadColumns(const ui::StringGrid &grid);
    void loadColumns(const ui::TreeList &list);
    // The edited layout onto the grid: column count, properties, captions, widths, hidden
    // columns. The grid's data cells are not moved; the caller refills it.
    void applyTo(ui::StringGrid &grid) const;
    // Rows and columns of the list are rebuilt from the edited layout; pick-list columns
    // offer `unitList`. The caller rebuilds its rows.
    void applyTo(ui::TreeList &list, const QStringList &unitList) const;

    int columnCount() const;
    // The copy a node carries.
    TGridColProp *columnProps(int index) const;

    // The buttons' commands.
    void addColumn();
    void deleteColumn();
    void moveUp();
    void moveDown();
    void selectAll();
    void invertShown();

    void accept() override;

    QTreeWidget *tvGridInfo = nullptr;
    QPushButton *sbAdd = nullptr;
    QPushButton *sbDel = nullptr;
    QPushButton *sbUp = nullptr;
    QPushButton *sbDown = nullptr;
    QPushButton *sbSelectAll = nullptr;
    QPushButton *sbDeSelect = nullptr;
    QLineEdit *edtColName = nullptr;
    QComboBox *cmbAlignment = nullptr;
    QSpinBox *seColWidth = nullptr;
    QSpinBox *seDecimal = nullptr;
    QLineEdit *edtColxmlAttrName = nullptr;
    QLineEdit *edtColID = nullptr;
    QCheckBox *cbShow = nullptr;
    QCheckBox *cbCanEdit = nullptr;
    QCheckBox *cbTotalCol = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QWidget *buildColumnList();
    QWidget *buildColumnFields();
    void addNode(std::shared_ptr<TGridColProp> props);
    TGridColProp *selectedProps() const;
    // Fields from the selected node, the node's text and tick from its copy.
    void showNode();
    // Fields into the selected node's copy, then shown again.
    void storeFields();
    void moveSelected(int step);

    bool m_updating = false; // on while the fields belong to the selected node
    bool m_showing = false; // the node's text and tick are being set from its copy
};

// Create the dialog for the grid, show it modally, apply the layout on OK; true on OK.
bool EditGridColumns(ui::StringGrid &grid, QColor selectedNodeColor = {}, QWidget *parent = nullptr);
bool EditTreeListColumns(ui::TreeList &list, const QStringList &unitList, QColor selectedNodeColor = {},
    QWidget *parent = nullptr);

} // namespace jss
