#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/jet/Database.h"

#include <memory>

class QAction;
class QComboBox;
class QSplitter;

namespace jss {

class ProjectHost;

namespace jet {
class Query;
}
namespace ui {
class DBTreeView;
class StringGrid;
} // namespace ui
namespace catalogue {
struct SearchBar;
}

// "定额库维护": a quota library browsed by chapter or search; number, name and unit corrected in
// place; quotas deleted with their material rows. The window reads and writes the library on a
// connection of its own: choosing a library here never changes the one a project window shows.
class TfrmWHDEK : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWHDEK(QWidget *parent = nullptr);
    ~TfrmWHDEK() override;

    QComboBox *cmbDEZY = nullptr;
    ui::DBTreeView *dxdtList = nullptr;
    QSplitter *splGCStru = nullptr;
    ui::StringGrid *asgWHDEK = nullptr;

    // The library files found, in the order of cmbDEZY.
    const QStringList &libraryFiles() const { return m_files; }
    // The library chosen, on the window's own connection.
    jet::Database &library() { return m_library; }

    void cmbDEZYChange();
    void dxdtListChange();
    void edtDE_SXChange();
    void acDEDeleteExecute();
    void asgWHDEKEditingDone(int col, int row, const QString &columnId);

private:
    void reloadGrid();
    void clearView();

    jet::Database m_library { QStringLiteral("ddWHDEK") };
    std::unique_ptr<jet::Query> m_qryList;
    std::unique_ptr<jet::Query> m_qryDE;
    std::unique_ptr<catalogue::SearchBar> m_search;
    QStringList m_files;
    int m_shown = -1; // the entry whose library is attached
    bool m_treeAttached = false;
};

// The frame's quota-library command: brings the open window back, or opens one.
void ShowQuotaLibraryMaintenance(ProjectHost &host);

} // namespace jss
