/*
 * Keeps one picture popup for the whole program in a guarded static pointer, created by the first
 * ShowGJImage and created again if it was deleted. ShowGJImage points it at a component, reloads
 * the picture, then fits the strip to the screen and to the given room. HideGJImage hides it
 * unless 一直显示 is on and the focus is in the component tree or grids. The picture sits at natural
 * size inside a scroll area, with the check box floated over it.
 */
#include "workspace/components/TfrmGJImage.h"

#include "platform/jet/Database.h"
#include "services/config/TSysConfig.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentPicture.h"
#include "workspace/components/ComponentPictureView.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace jss {

namespace {

QPointer<TfrmGJImage> &popup()
{
    // The QPointer turns null when the form is deleted, so a deleted popup is never reused.
    static QPointer<TfrmGJImage> form;
    return form;
}

} // namespace

TfrmGJImage::TfrmGJImage(jet::Database &library, TSysConfig &config)
    : QWidget(nullptr,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowDoesNotAcceptFocus)
    , m_library(&library)
    , m_config(config)
    , m_scroll(new QScrollArea(this))
    , m_picture(new ComponentPictureView)
    , m_check(new QCheckBox(QStringLiteral("一直显示"), this))
{
    setObjectName(QStringLiteral("frmGJImage"));
    setWindowTitle(QStringLiteral("构件图形"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setPalette(black);
    m_scroll->setWidget(m_picture);
    // Not resizable, so the picture keeps its natural size, and scroll bars appear when it is
    // larger than the strip.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_picture->setFit(ComponentPictureView::Fit::Natural);
    m_check->setObjectName(QStringLiteral("cbShowBigImage"));
    QPalette yellow = m_check->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    m_check->setPalette(yellow);
    // The check box is a child of the form, not of the scroll area, and is kept above it.
    m_check->raise();
    connect(m_check, &QCheckBox::clicked, this, &TfrmGJImage::cbShowBigImageClick);
    // The strip shows beside the work; the keys stay where the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    resize(320, 400);
}

void TfrmGJImage::setComponent(jet::Database &library, qint64 componentId)
{
    m_library = &library;
    m_componentId = componentId;
}

bool TfrmGJImage::showBigImage() const
{
    return m_check->isChecked();
}

void TfrmGJImage::LoadGJImage()
{
    m_check->setChecked(m_config.GetShowBigImage());
    const auto picture = m_library->isOpen()
        ? LoadComponentPicture(ComponentLibrary(*m_library).pictureBlob(m_componentId))
        : Expected<metafile::Metafile>(fail(ErrorKind::NotFound, {}));
    // A component without a picture shows none, not the one before it.
    m_picture->setPicture(picture ? *picture : metafile::Metafile());
    m_picture->resize(m_picture->sizeHint());
    m_scroll->setGeometry(rect());
    placeCheckBox();
}

void TfrmGJImage::cbShowBigImageClick(bool checked)
{
    m_config.SetShowBigImage(checked);
}

void TfrmGJImage::placeCheckBox()
{
    m_check->adjustSize();
    // The box sits 90 pixels above the bottom edge, or at the top when the strip is lower than
    // that.
    m_check->move(4, std::max(0, height() - 90));
    m_check->raise();
}

void TfrmGJImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    placeCheckBox();
}

TfrmGJImage *GJImageForm()
{
    return popup();
}

void ShowGJImage(jet::Database &library, TSysConfig &config, qint64 componentId, const QPoint &screenPoint,
    const QRect &room)
{
    if (!popup())
        popup() = new TfrmGJImage(library, config);
    TfrmGJImage *form = popup();
    form->setComponent(library, componentId);
    form->LoadGJImage();
    // Wide enough for the picture and a vertical scroll bar, but on the screen whatever size the
    // picture declares: a larger one is scrolled.
    int width = std::max(200, form->pictureView()->width() + 24);
    // Without a room, the strip runs from the screen's top down to the point's y, at least
    // minimumStripHeight high.
    int height = std::max(screenPoint.y(), TfrmGJImage::minimumStripHeight);
    int left = screenPoint.x();
    int top = 0;
    const QScreen *screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect bounds = screen ? screen->availableGeometry() : QRect();
    if (room.isValid()) {
        // With a room, the strip runs from the room's top to the point or to the room's bottom,
        // whichever is higher, and the minimum height no longer applies. For example, a room from
        // y 80 to 979 and a point at y 500 give top 80 and height 421.
        const int bottom = std::min(room.bottom(), screenPoint.y());
        bounds = bounds.isValid() ? bounds.intersected(room) : room;
        bounds.setBottom(std::min(bounds.bottom(), bottom));
        top = bounds.top();
        // A room ending above its top leaves height 1 and an invalid rectangle, so the fitting
        // below is skipped.
        height = std::max(1, bounds.height());
    }
    if (bounds.isValid()) {
        width = std::min(width, std::max(bounds.width() / 2, 200));
        // The width is at most half the space (200 if that is less) and never wider than the
        // space, so the clamp below gets a lower bound no higher than its upper one.
        width = std::min(width, bounds.width());
        height = std::min(height, bounds.height());
        // Keeps the whole strip inside horizontally; right + 1 is the first column past the space.
        left = std::clamp(left, bounds.left(), bounds.right() + 1 - width);
        top = std::max(top, bounds.top());
    }
    form->setGeometry(left, top, width, height);
    form->show();
}

void HideGJImage(const QWidget *activeControl)
{
    TfrmGJImage *form = popup();
    if (!form || !form->isVisible())
        return;
    // A cell editor inside a grid counts as the grid.
    for (const QWidget *w = activeControl; form->showBigImage() && w; w = w->parentWidget())
        for (const char *panel : { "dxdtGJK", "asgGJCS", "asgGJGS" })
            if (w->objectName() == QLatin1String(panel))
                return;
    form->hide();
}

void DestroyGJImage()
{
    // Deleting through data() also clears the pointer; with no popup it deletes nothing.
    delete popup().data();
}

} // namespace jss
