#include "platform/ui/ViewColumnRepaint.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

namespace jss::ui {

namespace {

// Follows the view's column resizes in place of the view itself until its viewport first paints.
class ColumnRepaintGate : public QObject
{
public:
    explicit ColumnRepaintGate(QTreeView *view)
        : QObject(view)
        , m_view(view)
    {
        QObject::disconnect(
            view->header(), SIGNAL(sectionResized(int, int, int)), view, SLOT(columnResized(int, int, int)));
        m_resized = connect(view->header(), &QHeaderView::sectionResized, this, &ColumnRepaintGate::resized);
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_view->viewport()) {
            // From now on the view repaints its resized columns itself.
            watched->removeEventFilter(this);
            disconnect(m_resized);
            connect(m_view->header(), SIGNAL(sectionResized(int, int, int)), m_view,
                SLOT(columnResized(int, int, int)));
        }
        return false;
    }

private:
    void resized() { QMetaObject::invokeMethod(m_view, "updateGeometries", Qt::DirectConnection); }

    QTreeView *m_view;
    QMetaObject::Connection m_resized;
};

} // namespace

void repaintColumnsOnlyOncePainted(QTreeView *view)
{
    new ColumnRepaintGate(view);
}

} // namespace jss::ui
