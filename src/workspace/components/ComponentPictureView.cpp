/*
 * Paints the held metafile into the rectangle pictureRect works out, and emits clicked for a
 * left-button release inside the widget. In natural fit the widget takes the picture's size, so an
 * enclosing scroll area can scroll it.
 */
#include "workspace/components/ComponentPictureView.h"

#include <QMouseEvent>
#include <QPainter>

namespace jss {

ComponentPictureView::ComponentPictureView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imgGJ"));
}

void ComponentPictureView::setPicture(const metafile::Metafile &picture)
{
    m_picture = picture;
    if (m_fit == Fit::Natural)
        resize(sizeHint());
    updateGeometry();
    update();
}

void ComponentPictureView::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

QSize ComponentPictureView::sizeHint() const
{
    return hasPicture() ? m_picture.size() : QSize(120, 96);
}

QRectF ComponentPictureView::pictureRect() const
{
    if (!hasPicture())
        return {};
    const QSizeF natural(m_picture.size());
    if (m_fit == Fit::Natural)
        return QRectF(QPointF(0, 0), natural);
    // A 200×100 picture in a 300×300 widget becomes 300×150, placed at (0, 75).
    const QSizeF fitted = natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void ComponentPictureView::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    m_picture.play(painter, pictureRect());
}

void ComponentPictureView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace jss
