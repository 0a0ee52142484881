#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace jss {

namespace ui {
class StringGrid;
}
class TFBItem;

// The totals page "工程汇总/分部汇总" of the project window: one row per bill item of the
// current division, with merging same items, a fresh total, the column settings and the
// export of what the grid shows to a workbook.
class TotalPage : public QWidget
{
    Q_OBJECT
public:
    explicit TotalPage(QWidget *parent = nullptr);

    // The division whose bill items the page shows (none: an empty grid), then a refill.
    void setDivision(TFBItem *division);
    TFBItem *division() const { return m_division; }
    // The page refresh: refills the grid from the division's bill items.
    void refresh();

    ui::StringGrid *asgTotal = nullptr;
    QMenu *pmTotal = nullptr;
    QWidget *AdvPanel8 = nullptr;
    QAction *acMergeSameDE = nullptr;
    QAction *acFind = nullptr;
    QAction *acReTotal = nullptr;
    QAction *acTotalExportToExcel = nullptr;
    QAction *acSetTotalGridInfo = nullptr;

Q_SIGNALS:
    // The merge ran and changed the project: the host refreshes its other views.
    void projectChanged();

private:
    void acTotalExportToExcelExecute();
    void acSetTotalGridInfoExecute();
    void acMergeSameDEExecute();

    TFBItem *m_division = nullptr;
};

} // namespace jss
