#pragma once

#include "platform/jet/Database.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QSplitter;

namespace jss {

namespace jet {
class Query;
}
namespace ui {
class DBTreeView;
class StringGrid;
} // namespace ui
namespace xml {
class XmlNode;
}
class NavigatorTarget;

// A quota library of the library folder: its name as the page lists it and where it lies.
struct QuotaLibrary
{
    QString name;
    QString path;
};

// The quota libraries of the library folder and its subfolders, in the page's order.
QList<QuotaLibrary> FindQuotaLibraries();
// The library named `remembered` (letter case ignored), else the first; -1 when none.
int ChooseQuotaLibrary(const QList<QuotaLibrary> &libraries, const QString &remembered);

// The quota-library page of the project window: the library choice, the chapter tree and a
// search row on the left, the quotas of the chosen chapter or search on the right. A double
// click on a quota adds it to the bill that holds the sheet's focus, after the focused
// quota item. The page reads its library on a connection of its own, so what it shows stays
// its library whatever another window attaches; an insert reads the same file.
class DENavigator : public QWidget
{
    Q_OBJECT
    // First, so that it outlives the queries on it.
    jet::Database m_library { QStringLiteral("ddDEK") };

public:
    explicit DENavigator(QWidget *parent = nullptr);
    ~DENavigator() override;

    void setTarget(NavigatorTarget *target) { m_target = target; }

    // Lists the quota libraries of the library folder and its subfolders, selects the one
    // named (else the first) and attaches it. Without any library the page stays empty.
    void load(const QString &remembered);

    void cmbDEKChange();
    void dxdtListChange();
    void edtSysDEValueChange();
    void asgSysDEDblClick(int row);
    void acSetSysDEGridInfoExecute();

    QSplitter *splitter = nullptr;
    QComboBox *cmbDEK = nullptr;
    ui::DBTreeView *dxdtList = nullptr;
    QComboBox *cmbSysDEField = nullptr;
    QLineEdit *edtSysDEValue = nullptr;
    ui::StringGrid *asgSysDE = nullptr;
    QAction *acSetSysDEGridInfo = nullptr;
    // The library the page shows, on the page's own connection.
    jet::Database &library() { return m_library; }
    // The chapters of the attached library, read by the tree.
    std::unique_ptr<jet::Query> qryList;

Q_SIGNALS:
    // A quota item was added under a bill; the page refresh follows.
    void itemInserted(jss::xml::XmlNode *item);

private:
    // The program's quota library (which typed quota numbers and inserts read) made the page's.
    void attachSharedLibrary();

    NavigatorTarget *m_target = nullptr;
    std::unique_ptr<jet::Query> m_qryDE;
    int m_shown = -1; // the entry whose library is attached
};

} // namespace jss
