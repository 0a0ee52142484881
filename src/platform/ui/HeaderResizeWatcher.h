#pragma once

#include <QObject>

class QHeaderView;
class QWidget;

namespace jss::ui {

// Tells once when the user lets go of a column border that was dragged, instead of on every
// pixel of the drag: layouts are saved then, and a window may rebuild its columns.
class HeaderResizeWatcher : public QObject
{
    Q_OBJECT
public:
    HeaderResizeWatcher(QHeaderView *header, QObject *parent);

Q_SIGNALS:
    void resizeFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The viewport itself is kept: events still reach it while the header is being destroyed.
    QWidget *m_viewport;
    bool m_pressed = false;
    bool m_resized = false;
};

} // namespace jss::ui
