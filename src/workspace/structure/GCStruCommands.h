#pragma once

#include "model/tree/DocumentObserver.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

class TfrmChild;

// The structure tree's commands (category 工程结构): new, insert, rename, move, delete, copy
// and paste of unit projects and divisions, drag and drop between them, and the merge,
// summary and project-data hooks. Every change goes to the model first; the tree is then
// rebuilt from it (renames and moves change their node in place). The program-wide current
// unit project and division are let go as soon as their item is about to be removed.
class GCStruCommands : public QObject, private DocumentObserver
{
    Q_OBJECT
public:
    explicit GCStruCommands(TfrmChild *window);
    ~GCStruCommands() override;

    // Follows the project of the window (its items' removal clears the current items).
    void watchProject();

    QAction *acNewDWGC = nullptr;
    QAction *acCopyDWGC = nullptr;
    QAction *acPasteDWGC = nullptr;
    QAction *acNewFB = nullptr;
    QAction *acCopyFB = nullptr;
    QAction *acPasteFB = nullptr;
    QAction *acInsertFB = nullptr;
    QAction *acTotalFB = nullptr;
    QAction *acShowNativeXML = nullptr;
    QAction *acMergeZGC = nullptr;
    QAction *acExportExcelHYMake = nullptr;
    QAction *acShowXM = nullptr;
    QMenu *pmGCStru = nullptr;

    // Hooks of the dialogs other parts of the window provide; each returns whether the
    // structure changed (then the tree is rebuilt).
    std::function<bool()> onMergeZGC;
    std::function<bool()> onTotalFB;
    std::function<void()> onShowNativeXML;
    std::function<void()> onExportExcel;

    void acNewDWGCExecute();
    void acNewFBExecute(bool insert);
    void acCopyExecute(bool unit);
    void acPasteExecute(bool unit);
    void acReNameGCExecute();
    void acTVMoveExecute(bool up);
    void acDeleteGCExecute();
    // An accepted in-place edit of a node's text.
    void tvGCStruEdited(QTreeWidgetItem *node, const QString &text);
    void tvGCStruDragDrop(QTreeWidgetItem *source, QTreeWidgetItem *target);
    QTreeWidgetItem *pressedNode() const { return m_pressed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void itemAboutToBeRemoved(xml::XmlNode *item) override;
    void rebuild();
    void renameProject(QTreeWidgetItem *node, const QString &text);
    // The in-place edit of a node's text is over: its node is no longer editable.
    void endRename();
    void unwatch();

    TfrmChild *m_window;
    // Events of the tree reach the filter while the window is being destroyed.
    QPointer<QWidget> m_viewport;
    TDXGCItem *m_watched = nullptr;
    QTreeWidgetItem *m_pressed = nullptr;
    QString m_textBeforeEdit;
    QPersistentModelIndex m_renamed; // the node being renamed
    bool m_inEdit = false;
};

} // namespace jss
