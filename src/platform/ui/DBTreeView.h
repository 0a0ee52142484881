#pragma once

#include "platform/ui/SelectFirstLeaf.h"

#include <QString>
#include <QTreeWidget>

namespace jss::jet {
class Query;
}

namespace jss::ui {

// A tree over the rows of a dataset: each row is a node, placed under the row whose key
// field equals its parent field; rows whose parent is empty, the root value or no row's key
// are top-level. Selecting a node makes its row the dataset's current row.
class DBTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DBTreeView(QWidget *parent = nullptr);

    // The dataset is not owned; refresh() after it was (re)opened.
    void setDataSet(jet::Query *query) { m_query = query; }
    jet::Query *dataSet() const { return m_query; }
    void setKeyField(const QString &name) { m_keyField = name; }
    void setParentField(const QString &name) { m_parentField = name; }
    void setListField(const QString &name) { m_listField = name; }
    void setRootValue(const QString &value) { m_rootValue = value; }

    // Rebuilds the nodes from the dataset's rows; the current key is kept when it still exists.
    void refresh();
    // Row of the dataset shown by a node (-1 for none).
    static int rowOf(const QTreeWidgetItem *item);
    static QString keyOf(const QTreeWidgetItem *item);
    QString currentKey() const { return keyOf(currentItem()); }
    // Makes the node with this key current (and so its row); false when there is none.
    bool selectKey(const QString &key);

Q_SIGNALS:
    void rowSelected(int row);

private:
    jet::Query *m_query = nullptr;
    QString m_keyField;
    QString m_parentField;
    QString m_listField;
    QString m_rootValue;
};

// The first leaf of a data-bound tree, selected as in every other tree (and so its row made
// current).
inline void SelectFirstDBLeaf(DBTreeView &tree)
{
    SelectFirstLeaf(tree);
}

} // namespace jss::ui
