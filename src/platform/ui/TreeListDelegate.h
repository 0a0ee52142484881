#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

class QToolButton;

namespace jss::ui {

class TreeList;

// A line edit with a small button at its right end, the editor of button columns.
class ButtonLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ButtonLineEdit(QWidget *parent = nullptr);
    QToolButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
};

// Editors by column kind; check boxes toggle on a click anywhere in the cell; Enter in a
// memo commits instead of breaking the line; selected and focused cells keep the default
// look while others take the row style.
class TreeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TreeListDelegate(TreeList *list);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TreeList *m_list;
};

} // namespace jss::ui
