#pragma once

#include <QPoint>
#include <QWidget>

class QCheckBox;
class QScrollArea;

namespace jss {

namespace jet {
class Database;
}
class TSysConfig;
class ComponentPictureView;

// The picture popup "构件图形": a stay-on-top tool strip showing a component's picture at its
// natural size, with "一直显示" deciding whether it comes up by itself and stays. One popup
// serves the whole program; it is hidden, never closed.
class TfrmGJImage : public QWidget
{
    Q_OBJECT
public:
    // Below this height the strip would show neither the picture nor the check box.
    static constexpr int minimumStripHeight = 180;

    TfrmGJImage(jet::Database &library, TSysConfig &config);

    qint64 componentId() const { return m_componentId; }
    void setComponent(jet::Database &library, qint64 componentId);
    // Reads the setting into the check box and the component's picture from the library.
    void LoadGJImage();
    bool showBigImage() const;
    ComponentPictureView *pictureView() const { return m_picture; }

private:
    void cbShowBigImageClick(bool checked);
    void placeCheckBox();
    void resizeEvent(QResizeEvent *event) override;

    jet::Database *m_library;
    TSysConfig &m_config;
    qint64 m_componentId = 0;
    QScrollArea *m_scroll;
    ComponentPictureView *m_picture;
    QCheckBox *m_check;
};

// The program's popup; null until the first ShowGJImage.
TfrmGJImage *GJImageForm();

// Shows the popup for a component: left edge at the point's x, top at the top of the screen,
// as high as the point's y (never below the minimum), picture reloaded. With a room (screen
// coordinates) the strip stays inside it instead: from its top down to the point, never over
// what lies outside it (the frame's menus and tool bar, the library tabs below the point).
void ShowGJImage(jet::Database &library, TSysConfig &config, qint64 componentId, const QPoint &screenPoint,
    const QRect &room = {});

// Hides the popup unless "一直显示" is on and the user works in the component panel (its tree
// dxdtGJK or the grids asgGJCS, asgGJGS hold the focus). Nothing happens when it is not shown.
void HideGJImage(const QWidget *activeControl);

// Frees the popup (at the end of the program, while the application object still exists).
void DestroyGJImage();

} // namespace jss
