/*
 * Builds the tree in two passes over the dataset's rows. The first pass makes one item per row,
 * tagged with its row and key and indexed by key. The second attaches each item under the item its
 * parent value names. The current-item signal is the way back: choosing a node moves the dataset
 * to that row and emits rowSelected. refresh() blocks signals while it rebuilds.
 */
#include "platform/ui/DBTreeView.h"

#include "platform/jet/Query.h"

#include <QHash>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace jss::ui {

namespace {
constexpr int RowRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;
} // namespace

DBTreeView::DBTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // A node whose row is past the dataset's record count, as after the dataset shrank or closed
    // without refresh(), is not made current.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        const int row = rowOf(current);
        if (row < 0 || !m_query || !m_query->isOpen() || row >= m_query->recordCount())
            return;
        m_query->setCurrentRow(row);
        Q_EMIT rowSelected(row);
    });
}

int DBTreeView::rowOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, RowRole).toInt() : -1;
}

QString DBTreeView::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

void DBTreeView::refresh()
{
    const QString keep = currentKey();
    const QSignalBlocker block(this);
    setUpdatesEnabled(false);
    clear();
    if (m_query && m_query->isOpen()) {
        const int keyField = m_query->fieldIndex(m_keyField);
        const int parentField = m_query->fieldIndex(m_parentField);
        const int listField = m_query->fieldIndex(m_listField);
        const int rows = m_query->recordCount();
        std::vector<QTreeWidgetItem *> items(static_cast<size_t>(rows), nullptr);
        std::vector<QString> parents(static_cast<size_t>(rows));
        QHash<QString, QTreeWidgetItem *> byKey;
        for (int r = 0; r < rows; ++r) {
            auto *item = new QTreeWidgetItem;
            const QString key = keyField >= 0 ? m_query->value(r, keyField).toString() : QString();
            item->setText(0, listField >= 0 ? m_query->value(r, listField).toString() : QString());
            item->setData(0, RowRole, r);
            item->setData(0, KeyRole, key);
            items[size_t(r)] = item;
            parents[size_t(r)] = parentField >= 0 ? m_query->value(r, parentField).toString() : QString();
            // On duplicate keys the first row becomes the parent target; later rows with that key
            // still appear as nodes.
            if (!byKey.contains(key))
                byKey.insert(key, item);
        }
        for (int r = 0; r < rows; ++r) {
            QTreeWidgetItem *item = items[size_t(r)];
            const QString &p = parents[size_t(r)];
            // With rows A (parent empty) and B (parent A), B goes under A and A is top-level; a
            // parent naming no key gets nullptr from value(), so that row is top-level too.
            QTreeWidgetItem *parentItem = p.isEmpty() || p == m_rootValue ? nullptr : byKey.value(p);
            // A row that names itself, or a descendant of itself, as parent would make a loop.
            for (QTreeWidgetItem *up = parentItem; up; up = up->parent())
                if (up == item) {
                    parentItem = nullptr;
                    break;
                }
            if (parentItem)
                parentItem->addChild(item);
            else
                addTopLevelItem(item);
        }
    }
    setUpdatesEnabled(true);
    // This still runs under the signal blocker, so restoring the kept key neither moves the
    // dataset nor emits rowSelected.
    if (!keep.isEmpty())
        selectKey(keep);
}

bool DBTreeView::selectKey(const QString &key)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (keyOf(*it) == key) {
            setCurrentItem(*it);
            return true;
        }
    return false;
}

} // namespace jss::ui
