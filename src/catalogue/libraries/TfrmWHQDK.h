#pragma once

#include <QWidget>

#include <memory>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class ProjectHost;

namespace ui {
class StringGrid;
}
namespace catalogue {
struct SearchBar;
}

// "清单库维护": the bill library browsed by its edition tree or by search; bills added by code,
// code, name, unit and calculation rule corrected in place (the pinyin initials follow the
// name), bills deleted with their work contents and features.
class TfrmWHQDK : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWHQDK(QWidget *parent = nullptr);
    ~TfrmWHQDK() override;

    QTreeWidget *tvQD = nullptr;
    QSplitter *splTV = nullptr;
    ui::StringGrid *asgWHQDK = nullptr;

    // Whether the library holds a bill with this code (letter case does not matter).
    static bool BillCodeExists(const QString &code);
    // Reruns the last statement (tree or search) and refills the grid.
    void RefreshBillGrid();

    void tvQDChange(QTreeWidgetItem *node);
    void edtQD_SXChange();
    void acAddQDExecute();
    void acDeleteQDExecute();
    // `moveOn`: the edit ended with Enter, so the cursor goes on to the next editable cell.
    void asgWHQDKEditingDone(int col, int row, const QString &columnId, bool moveOn);

private:
    void addBill(int col, int row, const QString &columnId);
    void changeCode(int row, const QString &key, const QString &code);

    std::unique_ptr<catalogue::SearchBar> m_search;
};

// The frame's bill-library command: brings the open window back, or opens one.
void ShowBillLibraryMaintenance(ProjectHost &host);

} // namespace jss
