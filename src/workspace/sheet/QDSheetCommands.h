#pragma once

#include "platform/ui/TreeListModel.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace jss {

namespace xml {
class XmlNode;
}
class QDSheet;

// The calculation sheet's commands: actions of the project window (category 清单), the
// buttons of the bar under the sheet, the sheet's pop-up menu and its bracket menu.
class QDSheetCommands : public QObject
{
    Q_OBJECT
public:
    // Actions go to `window`, buttons into `toolBar` (left to right).
    QDSheetCommands(QWidget *window, QDSheet *sheet, QWidget *toolBar);

    // The quota-library names offered by the "dek" column.
    std::function<QStringList()> quotaLibraryNames;

    QAction *acUpDE = nullptr;
    QAction *acDownDE = nullptr;
    QAction *acAddDE = nullptr;
    QAction *acInsertDE = nullptr;
    QAction *acDeleteDE = nullptr;
    QAction *acAddZXM = nullptr;
    QAction *acCopyDE = nullptr;
    QAction *acPasteDE = nullptr;
    QAction *acCutDE = nullptr;
    QAction *acQDFullExpand = nullptr;
    QAction *acQDFullCollapse = nullptr;
    QAction *acSaveQDSL = nullptr;
    QAction *acMergeSameDE = nullptr;
    QAction *acSetGCLGridInfo = nullptr;
    QMenu *pmGCL = nullptr;
    QMenu *bracketMenu = nullptr;

    void acUpDEExecute(bool up);
    void acAddDEExecute(bool before);
    void acAddZXMExecute();
    void acDeleteDEExecute();
    void acCutDEExecute();
    void acCopyDEExecute();
    void acPasteDEExecute();
    void acFullExpandExecute(bool expanded);
    void acSaveQDSLExecute();
    void dxtlQDDragDrop(ui::TreeNodeId source, ui::TreeNodeId target);
    // The bracket item's caption with ".." removed goes into the cell editor at its caret.
    void mniBracketClick(const QString &caption);
    void pmGCLPopup();
    void dxtlQDChangeColumn(int col);

private:
    std::vector<xml::XmlNode *> selectedItems() const;
    void removeSelection();

    QWidget *m_window;
    QDSheet *m_sheet;
};

} // namespace jss
