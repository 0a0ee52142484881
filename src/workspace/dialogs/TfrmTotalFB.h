#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace jss {

class StructureCheckTree;
class TDXGCItem;
class TFBItem;

// "汇总分部": the open project's structure with check boxes; OK builds one new division
// "汇总分部" with copies of the bill items of the checked divisions and appends it to the unit
// project of the current division.
class TfrmTotalFB : public QDialog
{
    Q_OBJECT
public:
    TfrmTotalFB(TDXGCItem *project, TFBItem *currentDivision, QWidget *parent = nullptr);
    ~TfrmTotalFB() override;

    StructureCheckTree *tvStru = nullptr;
    QCheckBox *cbIsMerge = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // What OK does: the summary, then the dialog closes with OK. The new division, or null
    // when there is no current division to place it beside.
    TFBItem *btnOKClick();

private:
    TFBItem *m_current;
};

// Runs the summary dialog; true when it was closed with OK (the structure tree is then shown
// again by the caller). Without a current division there is nowhere to put the summary:
// nothing is shown and the result is false.
bool TotalFB(TDXGCItem *project, TFBItem *currentDivision, QWidget *parent = nullptr);

} // namespace jss
