#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace jss {

// How much of the project "合并相同项..." treats: 1 the whole project, 2 the current unit
// project, 3 the current division, 4 the bill item holding the sheet's focus.
class TfrmSetScope : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetScope(QWidget *parent = nullptr);

    QGroupBox *rgScope = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The checked radio item (0 to 3) and the scope it stands for (1 to 4).
    int itemIndex() const;
    void setItemIndex(int index);
    int scope() const { return itemIndex() + 1; }

private:
    QButtonGroup *m_items = nullptr;
};

// Shows the dialog modally; on OK sets `scope` and returns true, otherwise leaves it.
bool SelectMergeScope(int &scope, QWidget *parent = nullptr);

} // namespace jss
