#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

namespace ui {
class StringGrid;
}
namespace xml {
class XmlNode;
}
class NavigatorTarget;

// The bill-library page of the project window: the library's tree and a search row on the
// left, the bills of the chosen node or search on the right. A double click on a bill adds
// it to the current division after the bill that holds the sheet's focus.
class QDNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit QDNavigator(QWidget *parent = nullptr);

    // The sheet whose focus places new bills; nil: nothing focused.
    void setTarget(NavigatorTarget *target) { m_target = target; }

    // Fills the tree from the attached bill library and selects the first root. Without a
    // library the page stays empty.
    void load();

    void tvQDExpanding(QTreeWidgetItem *node);
    void tvQDChange(QTreeWidgetItem *node);
    void edtSysQDValueChange();
    void asgSysQDDblClick(int row);
    void acSetSysQDGridInfoExecute();

    QSplitter *splitter = nullptr;
    QTreeWidget *tvQD = nullptr;
    QComboBox *cmbSysQDField = nullptr;
    QLineEdit *edtSysQDValue = nullptr;
    ui::StringGrid *asgSysQD = nullptr;
    QAction *acSetSysQDGridInfo = nullptr;

Q_SIGNALS:
    // A bill item was added to the division; the page refresh follows.
    void itemInserted(jss::xml::XmlNode *item);

private:
    void showMissingLibrary(const QString &file);
    NavigatorTarget *m_target = nullptr;
};

} // namespace jss
