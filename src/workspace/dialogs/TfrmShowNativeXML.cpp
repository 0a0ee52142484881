#include "workspace/dialogs/TfrmShowNativeXML.h"

#include "model/tree/ChangeNotice.h"
#include "model/tree/TDXGCItem.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/xml/XmlNode.h"
#include "workspace/dialogs/DialogLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace jss {

namespace {

constexpr int elementRole = Qt::UserRole + 1;
// The counter is painted every so many nodes: painting each one would cost more than the walk.
constexpr int paintEvery = 200;

} // namespace

QString ElementNodeText(const xml::XmlNode &element)
{
    QString text = element.name();
    if (element.attributeCount() == 0)
        return text;
    text += QLatin1Char(' ');
    for (const xml::XmlAttribute &a : element.attributes())
        text += a.name + QStringLiteral("=\"") + a.value + QStringLiteral("\"\n");
    // The last line break would only add an empty line to the node.
    text.chop(1);
    return text;
}

TfrmShowNativeXML::TfrmShowNativeXML(xml::XmlNode *element, DataViewerLinks links, QWidget *parent)
    : QWidget(parent)
    , m_element(element)
    , m_links(std::move(links))
{
    setObjectName(QStringLiteral("frmShowNativeXML"));
    setWindowTitle(QStringLiteral("数据结构"));
    setFont(songFont(12));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 516);

    auto *layout = new QVBoxLayout(this);
    tvXML = new QTreeWidget(this);
    tvXML->setObjectName(QStringLiteral("tvXML"));
    tvXML->setHeaderHidden(true);
    tvXML->setIndentation(19);
    if (m_links.selectedNodeColor.isValid())
        tvXML->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: %1; color: black; }")
                                 .arg(m_links.selectedNodeColor.name()));
    layout->addWidget(tvXML, 1);

    pnHint = new QLabel(this);
    pnHint->setObjectName(QStringLiteral("pnHint"));
    pnHint->setFrameShape(QFrame::Panel);
    pnHint->setFrameShadow(QFrame::Raised);
    pnHint->setAlignment(Qt::AlignCenter);
    pnHint->setAutoFillBackground(true);
    pnHint->resize(345, 41);
    pnHint->hide();

    acUpdateTV = new QAction(QStringLiteral("更新数据(&U)"), this);
    acUpdateTV->setObjectName(QStringLiteral("acUpdateTV"));
    acDeleteNode = new QAction(QStringLiteral("删除节点(&D)"), this);
    acDeleteNode->setObjectName(QStringLiteral("acDeleteNode"));
    addAction(acUpdateTV);
    addAction(acDeleteNode);
    connect(acUpdateTV, &QAction::triggered, this, [this] { ui::runGuarded([this] { UpdateTV(); }, this); });
    connect(acDeleteNode, &QAction::triggered, this,
        [this] { ui::runGuarded([this] { (void)DeleteNode(); }, this); });

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(acUpdateTV->text(), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(acDeleteNode->text(), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, acUpdateTV, &QAction::trigger);
    connect(Button2, &QPushButton::clicked, acDeleteNode, &QAction::trigger);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    if (m_links.project)
        connect(m_links.project.data(), &QObject::destroyed, this, [this] { projectClosed(); });
    m_watched = TDXGCItem::projectOf(m_element);
    if (m_watched)
        m_watched->addObserver(this);
}

TfrmShowNativeXML::~TfrmShowNativeXML()
{
    stopWatching();
}

void TfrmShowNativeXML::stopWatching()
{
    if (m_watched)
        m_watched->removeObserver(this);
    m_watched = nullptr;
}

void TfrmShowNativeXML::clearTree()
{
    m_nodes.clear();
    tvXML->clear();
}

void TfrmShowNativeXML::dropNode(QTreeWidgetItem *node)
{
    bool current = false;
    std::vector<QTreeWidgetItem *> pending { node };
    while (!pending.empty()) {
        QTreeWidgetItem *n = pending.back();
        pending.pop_back();
        m_nodes.remove(nodeElement(n));
        current = current || n == tvXML->currentItem();
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->child(i));
    }
    delete node;
    // The tree would make a neighbour current, and "删除节点" would then delete an element the
    // user never chose.
    if (current) {
        tvXML->setCurrentItem(nullptr);
        tvXML->clearSelection();
    }
}

void TfrmShowNativeXML::itemAboutToBeRemoved(xml::XmlNode *item)
{
    // The project itself goes (closed, or its document emptied): nothing shown is left.
    bool shownGoes = item == m_watched;
    if (shownGoes)
        m_watched = nullptr; // its observers go with it
    for (const xml::XmlNode *n = m_element; n && !shownGoes; n = n->parent())
        shownGoes = n == item;
    if (shownGoes) {
        m_element = nullptr;
        clearTree();
        return;
    }
    if (QTreeWidgetItem *node = m_nodes.value(item))
        dropNode(node);
}

xml::XmlNode *TfrmShowNativeXML::nodeElement(const QTreeWidgetItem *node) const
{
    return node ? static_cast<xml::XmlNode *>(node->data(0, elementRole).value<void *>()) : nullptr;
}

void TfrmShowNativeXML::showCount()
{
    pnHint->setText(QStringLiteral("正在更新节点:") + QString::number(m_added));
    // Painted at once: the walk lets no events run, so nothing can change or close the project
    // under it (a save takes its copy of the document before it writes).
    pnHint->repaint();
}

void TfrmShowNativeXML::UpdateTV()
{
    tvXML->setUpdatesEnabled(false);
    clearTree();
    m_added = 0;
    if (!m_element) {
        tvXML->setUpdatesEnabled(true);
        return;
    }
    pnHint->move((width() - pnHint->width()) / 2, (height() - pnHint->height()) / 2);
    pnHint->raise();
    pnHint->show();
    showCount();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QIcon nodeIcon = icon;
    nodeIcon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    // Depth first in child order, without recursion: a document of any depth is walked.
    std::vector<std::pair<xml::XmlNode *, QTreeWidgetItem *>> pending { { m_element, nullptr } };
    std::vector<QTreeWidgetItem *> added;
    try {
        while (!pending.empty()) {
            auto [element, parentNode] = pending.back();
            pending.pop_back();
            auto *node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tvXML);
            node->setText(0, ElementNodeText(*element));
            node->setIcon(0, nodeIcon);
            node->setData(0, elementRole, QVariant::fromValue<void *>(element));
            m_nodes.insert(element, node);
            added.push_back(node);
            if (++m_added % paintEvery == 0)
                showCount();
            for (int i = element->childCount() - 1; i >= 0; --i)
                pending.emplace_back(element->childAt(i), node);
        }
        for (QTreeWidgetItem *node : added)
            node->setExpanded(true);
        showCount();
    } catch (...) {
        pnHint->hide();
        tvXML->setUpdatesEnabled(true);
        throw;
    }
    pnHint->hide();
    tvXML->setUpdatesEnabled(true);
}

bool TfrmShowNativeXML::DeleteNode()
{
    QTreeWidgetItem *node = tvXML->currentItem();
    xml::XmlNode *element = nodeElement(node);
    if (!element)
        return false;
    // Without its root or its project item the project could neither be shown nor saved.
    if (!element->parent() || nodeCast<TDXGCItem>(element)) {
        ui::DialogService::instance().information(this, QStringLiteral("工程的根节点和项目节点不能删除。"));
        return false;
    }
    if (m_links.aboutToDelete)
        m_links.aboutToDelete(element);
    {
        // Announced as every removal is: the project's windows, and this viewer, let go of
        // the subtree before it is freed.
        ChangeBatch batch(element);
        notice::itemAboutToBeRemoved(element);
        // Nodes below hold pointers into the subtree that goes now.
        if (QTreeWidgetItem *left = m_nodes.value(element))
            dropNode(left);
        element->deleteSelf();
    }
    if (m_links.deleted)
        m_links.deleted();
    return true;
}

void TfrmShowNativeXML::projectClosed()
{
    stopWatching();
    m_element = nullptr;
    clearTree();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

TfrmShowNativeXML *ShowDataStructure(xml::XmlNode *element, DataViewerLinks links, QMdiArea *area)
{
    auto *viewer = new TfrmShowNativeXML(element, std::move(links));
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(viewer);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(720, 516);
        sub->show();
    } else {
        viewer->show();
    }
    return viewer;
}

} // namespace jss
