#pragma once

#include "platform/ui/GridFind.h"
#include "platform/ui/StringGrid.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace jss {

// "查找": searches the cells of one string grid and moves the grid's cursor from match to
// match. It stays open beside its grid (not modal, on top) and goes when its grid goes.
class TfrmFindText : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindText(ui::StringGrid &grid, QWidget *parent = nullptr);

    // The search the options ask for.
    ui::GridFindOptions options() const;
    // "确定(&O)": the first match after a change of text or option, the next one otherwise.
    // False when nothing more was found (nothing is said, the cursor stays).
    bool findNext();

    ui::StringGrid *grid() const { return m_grid; }

    QLineEdit *edtFintText = nullptr;
    QCheckBox *cbCase = nullptr;
    QCheckBox *cbFull = nullptr;
    QCheckBox *cbRegular = nullptr;
    QGroupBox *rgDirection = nullptr;
    QGroupBox *rgScope = nullptr;
    QButtonGroup *directionGroup = nullptr;
    QButtonGroup *scopeGroup = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QPointer<ui::StringGrid> m_grid;
    bool m_newSearch = true;
};

// Creates a find window for the grid and shows it without waiting. Each call makes a new
// window; it is freed when closed and when its grid is destroyed.
TfrmFindText *ShowFindText(ui::StringGrid &grid, QWidget *parent = nullptr);

} // namespace jss
