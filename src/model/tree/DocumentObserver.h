#pragma once

#include <QString>

#include <vector>

namespace jss {

namespace xml {
class XmlNode;
}
class TDXGCItem;

// Told of the changes the model's own operations make to a project: the list operations
// (Add, Insert, AppendFrom, Delete, Extract, Move, Clear), Assign, property writes,
// calculation and merging. Registered on the project item (TDXGCItem::addObserver), which
// every item of its tree reaches through its parents.
//
// A command that changes many items runs as one batch (ChangeBatch): inside it, added,
// moved and attribute notices are folded into the one batchEnded at the end of the outermost
// batch, so a view rebuilds once. itemAboutToBeRemoved is told at once, also inside a batch:
// the item is gone by the time the batch ends, and whoever points into it must let go first.
// Every calculation is a batch; a batch ends with batchEnded whether or not anything changed.
//
// Child lists that come into being on first access are not announced: they add nothing an
// observer could show. Elements read from text or built detached are announced once, when
// they are put into an observed tree.
class DocumentObserver
{
public:
    virtual ~DocumentObserver() = default;

    // After the item was put into the tree.
    virtual void itemAdded(xml::XmlNode *item);
    // Before the item and its subtree leave the tree (deleted, extracted, replaced by a copy,
    // or the project item itself being destroyed). Test ancestry to find references into it.
    virtual void itemAboutToBeRemoved(xml::XmlNode *item);
    // After the item took another place in its list; `from` is where it was.
    virtual void itemMoved(xml::XmlNode *item, int from);
    // After the stored text of one attribute of the item changed; `name` as the model writes it.
    virtual void attributeChanged(xml::XmlNode *item, const QString &name);
    // At the end of the outermost batch: anything in the project may have changed.
    virtual void batchEnded();
};

// The observers of one project item and its batch depth.
class DocumentObservers
{
public:
    void add(DocumentObserver *observer);
    // Safe from inside a notice: the observer is told nothing more.
    void remove(DocumentObserver *observer);
    bool isEmpty() const { return m_list.empty(); }
    bool inBatch() const { return m_batchDepth > 0; }

    void beginBatch() { ++m_batchDepth; }
    // The end of the outermost batch tells every observer batchEnded.
    void endBatch();

    void itemAdded(xml::XmlNode *item);
    void itemAboutToBeRemoved(xml::XmlNode *item);
    void itemMoved(xml::XmlNode *item, int from);
    void attributeChanged(xml::XmlNode *item, const QString &name);

private:
    template<class F> void tell(F &&call);

    std::vector<DocumentObserver *> m_list;
    int m_batchDepth = 0;
    int m_telling = 0;
    bool m_removedWhileTelling = false;
};

// Groups the changes of one command into one batch of the project that `item` belongs to;
// does nothing for an item outside any project. Nestable.
class ChangeBatch
{
public:
    explicit ChangeBatch(const xml::XmlNode *item);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;

private:
    TDXGCItem *m_project;
};

} // namespace jss
