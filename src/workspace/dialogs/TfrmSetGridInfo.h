#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class TGridColProp;

namespace ui {
class StringGrid;
}

// "表格设置": the column layout of one string grid, edited on copies and applied on OK.
class TfrmSetGridInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetGridInfo(ui::StringGrid &grid, QWidget *parent = nullptr);
    ~TfrmSetGridInfo() override;

    QTreeWidget *tree() const { return m_tree; }

    void sbAddClick();
    void sbDelClick();
    void sbUpClick();
    void sbDownClick();
    void sbSelectAllClick();
    void sbDeSelectClick();
    void btnOKClick();
    // The edited layout into the grid (what OK does after storing the fields).
    void applyToGrid();

private:
    TGridColProp *propOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *addNode(std::unique_ptr<TGridColProp> prop);
    void showNode();
    void storeFields();
    void moveSelected(int to);

    ui::StringGrid &m_grid;
    QTreeWidget *m_tree;
    QLineEdit *m_caption;
    QComboBox *m_alignment;
    QSpinBox *m_width;
    QSpinBox *m_decimal;
    QLineEdit *m_attrName;
    QLineEdit *m_colId;
    QCheckBox *m_show;
    QCheckBox *m_canEdit;
    QCheckBox *m_total;
    std::vector<std::unique_ptr<TGridColProp>> m_props;
    // Off while the fields are filled from a node, so filling them writes nothing back.
    bool m_updating = false;
};

// Runs the dialog on the grid; true on OK (the caller refills the grid).
bool EditGridColumns(ui::StringGrid &grid, QWidget *parent = nullptr);

} // namespace jss
