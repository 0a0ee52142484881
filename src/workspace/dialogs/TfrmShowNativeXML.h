#pragma once

#include "model/tree/DocumentObserver.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// What the viewer needs of the project it shows.
struct DataViewerLinks
{
    // The project window: the viewer closes when it goes, so it never reads a closed project.
    QPointer<QObject> project;
    // Told before an element is deleted, so windows let go of every reference into it.
    std::function<void(xml::XmlNode *element)> aboutToDelete;
    // Told after a delete: the project's windows rebuild from the model.
    std::function<void()> deleted;
    // The selected node's colour (none: the style's own).
    QColor selectedNodeColor;
};

// "数据结构": the open project's elements in memory as a tree, each node its element's name and
// attributes. It rebuilds on request and deletes an element with everything below it. It
// follows the project's change notices: the node of an element removed elsewhere (a bill
// deleted in the sheet) goes with it, so no node ever points at a freed element.
class TfrmShowNativeXML : public QWidget, private DocumentObserver
{
    Q_OBJECT
public:
    TfrmShowNativeXML(xml::XmlNode *element, DataViewerLinks links, QWidget *parent = nullptr);
    ~TfrmShowNativeXML() override;

    // "更新数据(&U)": the tree again from the document as it is now.
    void UpdateTV();
    // "删除节点(&D)": the selected node's element and its subtree leave the document. The
    // document's root and project item stay. False when nothing was deleted.
    bool DeleteNode();
    // The element a tree node shows.
    xml::XmlNode *nodeElement(const QTreeWidgetItem *node) const;
    int nodesAdded() const { return m_added; }

    QTreeWidget *tvXML = nullptr;
    QLabel *pnHint = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QAction *acUpdateTV = nullptr;
    QAction *acDeleteNode = nullptr;

    // The project is closing: the viewer lets go of its elements and closes. Called by itself
    // when the project object of its links goes; the frame may call it sooner.
    void projectClosed();

private:
    void showCount();
    void itemAboutToBeRemoved(xml::XmlNode *item) override;
    // Deletes a tree node with its subtree and forgets the elements they showed.
    void dropNode(QTreeWidgetItem *node);
    void clearTree();
    void stopWatching();

    xml::XmlNode *m_element;
    DataViewerLinks m_links;
    // The project whose notices the viewer hears; null once it has gone.
    TDXGCItem *m_watched = nullptr;
    // The node of each element the tree shows.
    QHash<const xml::XmlNode *, QTreeWidgetItem *> m_nodes;
    int m_added = 0;
};

// The text of an element's node: its name, then a blank and the attributes, one name="value"
// per line.
QString ElementNodeText(const xml::XmlNode &element);

// Creates the viewer over the element (the root of the project document), shows it (as a
// window of `area` when given) and returns it; the tree stays empty until the first rebuild.
// The viewer is freed when closed.
TfrmShowNativeXML *ShowDataStructure(xml::XmlNode *element, DataViewerLinks links, QMdiArea *area = nullptr);

} // namespace jss
