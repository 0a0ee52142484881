#pragma once

#include "platform/metafile/Metafile.h"

#include <QWidget>

namespace jss {

// Shows a component picture: stretched into the widget with its proportions kept and centred
// (the panels), or at its natural size from the top-left corner (the popup). Without a
// picture it shows its background only.
class ComponentPictureView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Stretch, Natural };

    explicit ComponentPictureView(QWidget *parent = nullptr);

    void setPicture(const metafile::Metafile &picture);
    void clearPicture() { setPicture({}); }
    const metafile::Metafile &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    void setFit(Fit fit);
    QSize sizeHint() const override;
    // Where the picture is drawn inside the widget.
    QRectF pictureRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    metafile::Metafile m_picture;
    Fit m_fit = Fit::Stretch;
};

} // namespace jss
