#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace jss::xml {
class XmlNode;
}

namespace jss::ui {

class TreeList;

// A tree-list node is named by its number; numbers stay valid until the node is removed
// or the tree is cleared.
using TreeNodeId = int;
constexpr TreeNodeId NoNode = -1;

struct TreeListColumn
{
    enum class Kind : unsigned char { Text, CheckBox, Button, PickList, Memo };
    Kind kind = Kind::Text;
    QString caption;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::Alignment headerAlignment = Qt::AlignLeft;
    bool visible = true;
    QStringList pickItems;
    // Texts a check-box cell writes when ticked and cleared.
    QString checkedText = QStringLiteral("True");
    QString uncheckedText = QStringLiteral("False");
    std::shared_ptr<QObject> object;
};

// Colours and font of one cell, as the row style and the window's handler leave them.
struct TreeCellStyle
{
    QColor background;
    QColor fontColor;
    bool italic = false;
};

// Flat node store behind a TreeList: nodes live in one vector and know their parent and
// place. A rebuild (clear and add between beginUpdate and endUpdate) takes the slots of the
// rows before it again, with their lists' and texts' room, so it allocates next to nothing.
class TreeListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct Node
    {
        TreeNodeId parent = NoNode;
        int row = 0;
        std::vector<TreeNodeId> children;
        xml::XmlNode *data = nullptr;
        std::vector<QString> texts;
        TreeCellStyle style;
        bool expanded = false;
        bool alive = true;
        bool textsPending = false; // the texts are made by the text source when first read
    };

    // Makes the texts of a node marked pending. A list of thousands of rows shows a few dozen:
    // the rest are made only when something reads them.
    using TextSource = std::function<void(TreeNodeId id, std::vector<QString> &texts)>;

    explicit TreeListModel(TreeList *list);

    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }
    void columnsChanged();

    void clear();
    // Inserts at `position` among the parent's children (appends when out of range).
    TreeNodeId insertNode(TreeNodeId parent, int position, xml::XmlNode *data);
    void removeNode(TreeNodeId id);
    // Moves a node to another place among its own siblings.
    void moveNode(TreeNodeId id, int newPosition);

    bool isValid(TreeNodeId id) const { return id >= 0 && id < m_used && m_nodes[size_t(id)].alive; }
    const Node &node(TreeNodeId id) const { return m_nodes[size_t(id)]; }
    Node &node(TreeNodeId id) { return m_nodes[size_t(id)]; }
    const std::vector<TreeNodeId> &children(TreeNodeId parent) const;
    int nodeCount() const { return m_count; }

    QModelIndex indexOf(TreeNodeId id, int column = 0) const;
    TreeNodeId idOf(const QModelIndex &index) const;
    void textChanged(TreeNodeId id, int column);

    void setTextSource(TextSource source) { m_textSource = std::move(source); }
    void markTextsPending(TreeNodeId id);
    // Makes every pending text now, while what the text source reads is still there.
    void makePendingTexts();
    // The node's texts, made first when pending.
    const std::vector<QString> &texts(TreeNodeId id) const;
    std::vector<QString> &textsToChange(TreeNodeId id);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TreeNodeId> &childList(TreeNodeId parent);
    void renumber(std::vector<TreeNodeId> &list, int from);
    void markRemoved(TreeNodeId id);
    // True when the node's texts were pending; they are not any more.
    bool unmarkTextsPending(Node &n) const;

    TreeList *m_list;
    std::vector<Node> m_nodes; // the first m_used are the tree's; the rest wait to be reused
    int m_used = 0;
    std::vector<TreeNodeId> m_roots;
    int m_count = 0;
    int m_updateDepth = 0;
    TextSource m_textSource;
    mutable int m_pending = 0; // nodes whose texts are pending, alive or not
};

} // namespace jss::ui
