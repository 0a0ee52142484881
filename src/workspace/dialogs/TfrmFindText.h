#pragma once

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace jss {

namespace ui {
class StringGrid;
}

// "查找": searches the cells of one string grid and moves its cursor to each match in turn.
// Modeless and on top, so "确定(&O)" can be pressed again for the next match.
class TfrmFindText : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindText(ui::StringGrid *grid, QWidget *parent = nullptr);

    void btnOKClick();

private:
    QPointer<ui::StringGrid> m_grid;
    QLineEdit *m_text;
    QCheckBox *m_case;
    QCheckBox *m_full;
    QCheckBox *m_wildcards;
    QButtonGroup *m_direction;
    QButtonGroup *m_scope;
    bool m_newSearch = true;
};

// A new find window for the grid, shown without waiting; closing hides it, the grid's window
// frees it.
TfrmFindText *ShowFindText(ui::StringGrid *grid);

} // namespace jss
