#pragma once

#include "platform/jet/Database.h"

#include <QList>
#include <QWidget>

#include <memory>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class ProjectHost;

namespace jet {
class Query;
}
namespace ui {
class StringGrid;
}
namespace catalogue {
struct SearchBar;
}

// "清单库维护": the bill library browsed by its edition tree or by search; bills added by code,
// code, name, unit and calculation rule corrected in place (the pinyin initials follow the
// name), bills deleted with their work contents and features. A code may stand in both
// editions, so rows are keyed by QD_ID, and the work contents and features of a code, which
// bills share by code, stay while another bill still carries it. The window works on a
// connection of its own to the program's bill library.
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
    bool BillCodeExists(const QString &code);
    // Reruns the last statement (tree or search) and refills the grid; bills added since that
    // statement was chosen stay in view at the end even when it does not match them.
    void RefreshBillGrid();
    jet::Database &library() { return m_library; }

    void tvQDChange(QTreeWidgetItem *node);
    void edtQD_SXChange();
    void acAddQDExecute();
    void acDeleteQDExecute();
    // `moveOn`: the edit ended with Enter, so the cursor goes on to the next editable cell.
    void asgWHQDKEditingDone(int col, int row, const QString &columnId, bool moveOn);

private:
    void addBill(int col, int row, const QString &columnId);
    void changeCode(int row, qint64 id, const QString &code);
    void deleteBill(qint64 id);
    void fillGrid(const QString &sql);
    qint64 rowId(int row) const;

    jet::Database m_library { QStringLiteral("ddWHQDK") };
    std::unique_ptr<jet::Query> m_query;
    std::unique_ptr<catalogue::SearchBar> m_search;
    QList<qint64> m_added; // bills added since the grid's statement was chosen
};

// The frame's bill-library command: brings the open window back, or opens one.
void ShowBillLibraryMaintenance(ProjectHost &host);

} // namespace jss
