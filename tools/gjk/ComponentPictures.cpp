/*
 * Draws one schematic picture per component kind on a PictureCanvas and returns the finished
 * canvas bytes. drawComponent picks the drawing from the Picture value, either through one of the
 * helpers below or through inline canvas calls. Each drawing puts shapes at fixed coordinates and
 * then writes the component's parameter names as dimension text, taking label i from position i of
 * labels. So a helper's label positions must follow the parameter order of the catalogue entries
 * that use its picture. The helpers share only the canvas and the colour and hatch constants, and
 * finish is called once, after all drawing.
 */
#include "ComponentPictures.h"

#include "PictureCanvas.h"

#include "platform/metafile/GdiObjects.h"

#include <algorithm>

namespace jss::tools {

using metafile::TaCenter;
using metafile::TaRight;

namespace {

// Indexes at or past the end of labels give an empty QString, so a drawing can ask for more label
// slots than a component has parameters.
QString at(const QStringList &labels, int i)
{
    return i < labels.size() ? labels[i] : QString();
}

constexpr int hatchSoil = 5;
constexpr int hatchBrick = 3;

// Cross-section of a trench or pit: bottom width, working space, depth, slope.
void trench(PictureCanvas &c, const QStringList &l, bool sloped)
{
    const int ground = 700;
    const int bottom = 1900;
    const int left = 1000;
    const int right = 2000;
    const int work = 180;
    // The slope widens the top of the cut on each side. Sloped: the top corners are
    // 1000-180-450=370 and 2000+180+450=2630, and the bottom corners are 820 and 2180. Vertical:
    // top and bottom both span 820..2180.
    const int spread = sloped ? 450 : 0;
    c.rect(200, ground - 120, 2600, 120, soil, hatchSoil);
    c.polygon(QPolygon({ QPoint(left - work - spread, ground), QPoint(right + work + spread, ground),
                  QPoint(right + work, bottom), QPoint(left - work, bottom) }),
        Qt::white);
    c.rect(left, bottom - 350, right - left, 350, concrete);
    // Labels follow the trench parameter order L, B, C, H, K. Here l[1] is the bottom width and
    // l[2] the working space beside it.
    c.dimH(left, right, bottom + 260, at(l, 1));
    c.dimH(right, right + work, bottom + 100, at(l, 2));
    // The depth dimension is placed 150 left of the widest top corner, so it clears the cut
    // whether or not it is sloped.
    c.dimV(left - work - spread - 150, ground, bottom, at(l, 3));
    // Only the sloped form has a slope factor. The Backfill picture reuses the vertical form, so
    // its fifth label (Vm) is not drawn.
    if (sloped)
        c.label(right + work + spread / 2 + 80, (ground + bottom) / 2, QStringLiteral("1:") + at(l, 4));
    // The length is written as text because the cross-section has no length to dimension.
    c.label(2750, 2200, QStringLiteral("沟槽长 ") + at(l, 0), TaRight);
}

// Labels follow A, B, C, H, K. The plan shows A and B on the concrete bottom, and C as the 150 gap
// between the bottom (ending at 1200) and the cut outline (ending at 1350).
void pit(PictureCanvas &c, const QStringList &l)
{
    // Plan: the bottom and the top outline of the pit.
    c.rect(300, 500, 1300, 1300, soil, hatchSoil);
    c.rect(550, 750, 800, 800, Qt::white);
    c.rect(700, 900, 500, 500, concrete);
    c.dimH(700, 1200, 1700, at(l, 0));
    c.dimV(1800, 900, 1400, at(l, 1));
    c.dimH(1200, 1350, 1580, at(l, 2));
    // Section: sloped sides.
    c.polygon(QPolygon({ QPoint(1950, 800), QPoint(2850, 800), QPoint(2650, 1700), QPoint(2150, 1700) }),
        Qt::white);
    // This ground line reaches 50 beyond the top edge of the section on each side.
    c.line(1900, 800, 2900, 800, 20);
    c.dimV(2950, 800, 1700, at(l, 3));
    c.label(2250, 1150, QStringLiteral("1:") + at(l, 4));
}

void prism(PictureCanvas &c, const QStringList &l, int w, int h, int d, const QColor &color = concrete)
{
    // Centres the box with its depth offset across the picture width, but never starts left of
    // 500, which keeps room for the height dimension drawn 150 further left.
    const int x = std::max(500, (pictureWidth - w - depthX(d)) / 2);
    const int y = 1950;
    c.box(x, y, w, h, d, color);
    c.dimH(x, x + w, y + 200, at(l, 0));
    // The second label sits halfway along the receding depth edge, just outside the right face.
    c.label(x + w + depthX(d) / 2 + 80, y + depthY(d) / 2, at(l, 1));
    c.dimV(x - 150, y - h, y, at(l, 2));
}

void cylinderPicture(PictureCanvas &c, const QStringList &l, int w, int h)
{
    // The cylinder is centred at x 1500, and 1950 is the level its dimensions treat as the base.
    c.cylinder(1500, 1950, w, h);
    c.dimH(1500 - w / 2, 1500 + w / 2, 2250, at(l, 0));
    c.dimV(1500 - w / 2 - 200, 1950 - h, 1950, at(l, 1));
    // The count label is drawn only when a third label exists. Both catalogue users (D, H, N) have
    // one.
    if (l.size() > 2)
        c.label(2700, 2200, QStringLiteral("根数 ") + at(l, 2), TaRight);
}

void stepped(PictureCanvas &c, const QStringList &l)
{
    // Lower step 1600×400, upper step 900×350, then a column stub. Labels follow A1, B1, H1, A2,
    // B2, H2.
    c.rect(700, 1500, 1600, 400, concrete);
    c.rect(1050, 1150, 900, 350, concrete);
    c.rect(1350, 500, 300, 650, concreteSide);
    c.dimH(700, 2300, 2150, at(l, 0) + QStringLiteral("×") + at(l, 1));
    c.dimV(2500, 1500, 1900, at(l, 2));
    c.dimH(1050, 1950, 1000, at(l, 3) + QStringLiteral("×") + at(l, 4));
    c.dimV(850, 1150, 1500, at(l, 5));
}

void cone(PictureCanvas &c, const QStringList &l)
{
    // Hexagon profile: a vertical base edge 350 high (1900→1550), then the sloped faces rising to
    // a 500-wide top at 1200. Labels follow A, B, a, b, H1, H2.
    c.polygon(QPolygon({ QPoint(600, 1900), QPoint(2400, 1900), QPoint(2400, 1550), QPoint(1750, 1200),
                  QPoint(1250, 1200), QPoint(600, 1550) }),
        concrete);
    c.rect(1350, 500, 300, 700, concreteSide);
    c.dimH(600, 2400, 2150, at(l, 0) + QStringLiteral("×") + at(l, 1));
    c.dimH(1250, 1750, 1050, at(l, 2) + QStringLiteral("×") + at(l, 3));
    c.dimV(2600, 1550, 1900, at(l, 4));
    c.dimV(2600, 1200, 1550, at(l, 5));
}

void stripFooting(PictureCanvas &c, const QStringList &l, bool brickFooting)
{
    if (brickFooting) {
        // Wall on two stepped courses, each 120 wider per side than the one above
        // (1250→1130→1010). Labels follow L, B, H, S.
        c.rect(1250, 700, 500, 700, brick, hatchBrick);
        c.rect(1130, 1400, 740, 250, brick, hatchBrick);
        c.rect(1010, 1650, 980, 250, brick, hatchBrick);
        c.dimH(1250, 1750, 600, at(l, 1));
        c.dimV(800, 1400, 1900, at(l, 2));
        c.label(2100, 1600, QStringLiteral("大放脚 ") + at(l, 3));
    } else {
        // Labels follow L, B, H. The width and height dimensions cover the concrete footing, not
        // the wall above it.
        c.rect(1350, 700, 300, 800, brick, hatchBrick);
        c.rect(800, 1500, 1400, 400, concrete);
        c.dimH(800, 2200, 2150, at(l, 1));
        c.dimV(600, 1500, 1900, at(l, 2));
    }
    c.label(2750, 2200, QStringLiteral("基础长 ") + at(l, 0), TaRight);
}

void beamSection(PictureCanvas &c, const QStringList &l, bool withSlab)
{
    // Labels follow A, B, t, b, h, L. The h dimension runs from the slab top at 800 to the beam
    // bottom at 1720, so it includes the slab thickness.
    if (withSlab) {
        c.rect(300, 800, 2400, 220, concrete);
        c.rect(1250, 1020, 500, 700, concrete);
        c.dimV(200, 800, 1020, at(l, 2));
        c.dimH(1250, 1750, 1950, at(l, 3));
        c.dimV(1950, 800, 1720, at(l, 4));
        c.dimH(300, 2700, 650, at(l, 0) + QStringLiteral("×") + at(l, 1));
        c.label(2750, 2200, QStringLiteral("梁长 ") + at(l, 5), TaRight);
        return;
    }
    // Plain beam: labels follow b, h, L. The 1500-long box carries L, and b is written beside it.
    c.box(500, 1700, 1500, 600, 500);
    c.dimH(500, 2000, 1950, at(l, 2));
    c.dimV(350, 1100, 1700, at(l, 1));
    c.label(2200, 1500, at(l, 0));
}

void stairs(PictureCanvas &c, const QStringList &l)
{
    // Builds the stair profile as a closed outline. It starts at the foot at (400, 2000), and each
    // of the 8 steps rises 150 and runs 260.
    QPolygon p;
    p << QPoint(400, 2000);
    int x = 400;
    int y = 2000;
    for (int i = 0; i < 8; ++i) {
        p << QPoint(x, y - 150);
        y -= 150;
        x += 260;
        p << QPoint(x, y);
    }
    // After the loop x = 400+8×260 = 2480 and y = 2000−8×150 = 800. These two points close the
    // soffit back down to the foot.
    p << QPoint(x, y + 200) << QPoint(600, 2000 + 50);
    c.polygon(p, concrete);
    c.dimH(400, x, 2200, at(l, 0));
    c.label(x - 100, y - 150, QStringLiteral("梯宽 ") + at(l, 1), TaRight);
}

void steps(PictureCanvas &c, const QStringList &l)
{
    for (int i = 0; i < 3; ++i)
        c.box(600 + i * 300, 1900 - i * 220, 1500 - i * 300, 220, 700);
    c.dimH(600, 2100, 2100, at(l, 0));
    c.label(2500, 1700, at(l, 1));
    // Labels follow L, B, n, h. The step count and riser height go into one sentence.
    c.label(300, 700, QStringLiteral("踏步 ") + at(l, 2) + QStringLiteral(" 级, 高 ") + at(l, 3));
}

void wall(PictureCanvas &c, const QStringList &l, int h, bool openings, const QColor &color, int hatch)
{
    const int x = 400;
    const int y = 2000;
    const int w = 2200;
    // The wall's base stays at y 2000 and its top moves with h, so the same helper draws a full
    // wall (1500) or a parapet (600).
    c.rect(x, y - h, w, h, color, hatch);
    if (openings) {
        // The window sits 300 below the wall top, and the door's 1000 height brings it down to the
        // base line. The fourth label (the opening area) is centred in the window at x 1025 = 800
        // + 450/2.
        c.rect(800, y - h + 300, 450, 400, QColor(200, 230, 255));
        c.rect(1700, y - 1000, 350, 1000, QColor(200, 230, 255));
        c.label(1025, y - h + 420, at(l, 3), TaCenter, -130, Qt::black);
    }
    c.dimH(x, x + w, y + 200, at(l, 0));
    c.dimV(x - 120, y - h, y, at(l, 1));
    c.label(x + w + 60, y - h / 2, QStringLiteral("厚 ") + at(l, 2));
}

void roomPlan(PictureCanvas &c, const QStringList &l, bool ceiling)
{
    // The brick ring is 120 thick on every side: 500→620 and 2500→2380 across, 500→620 and
    // 2000→1880 down.
    c.rect(500, 500, 2000, 1500, brick, hatchBrick);
    c.rect(620, 620, 1760, 1260, ceiling ? plaster : QColor(240, 240, 225));
    // The floor plan cuts a 400-wide door gap through the bottom wall and dimensions it with the
    // third label (b). The ceiling has only A and B.
    if (!ceiling)
        c.rect(1300, 1880, 400, 120, Qt::white);
    c.dimH(620, 2380, 2200, at(l, 0));
    c.dimV(350, 620, 1880, at(l, 1));
    if (!ceiling)
        c.dimH(1300, 1700, 1780, at(l, 2));
}

void roof(PictureCanvas &c, const QStringList &l)
{
    // Labels follow L, B, i. The span gets L, the ridge gets the slope i, and B is written as the
    // depth.
    c.polygon(QPolygon({ QPoint(300, 1800), QPoint(1500, 800), QPoint(2700, 1800) }), QColor(190, 80, 60), 2);
    c.rect(400, 1800, 2200, 200, concrete);
    c.dimH(300, 2700, 2150, at(l, 0));
    c.label(1500, 600, QStringLiteral("坡度 ") + at(l, 2), TaCenter);
    c.label(2750, 2200, QStringLiteral("进深 ") + at(l, 1), TaRight);
}

} // namespace

QByteArray drawComponent(Picture kind, const QString &title, const QStringList &labels)
{
    PictureCanvas c(title);
    const QStringList &l = labels;
    // No case has a default, so every Picture value must appear here to get a drawing.
    switch (kind) {
    case Picture::TrenchSloped:
        trench(c, l, true);
        break;
    case Picture::TrenchVertical:
        trench(c, l, false);
        break;
    case Picture::PitSloped:
        pit(c, l);
        break;
    case Picture::SitePlan:
        // Inline site plan with labels A and B. The dashed line joins the site corner to the
        // building corner, marking the outward strip around the building.
        c.rect(400, 400, 2200, 1600, QColor(235, 245, 225));
        c.rect(800, 700, 1400, 1000, concrete);
        c.dashed(400, 400, 800, 700);
        c.dimH(800, 2200, 2150, at(l, 0));
        c.dimV(250, 700, 1700, at(l, 1));
        c.label(1500, 1150, QStringLiteral("首层外墙"), TaCenter, -150, Qt::black);
        break;
    case Picture::Backfill:
        trench(c, l, false);
        c.label(1500, 1200, QStringLiteral("回填"), TaCenter, -180, Qt::black);
        break;
    case Picture::BoredPile:
        cylinderPicture(c, l, 500, 1500);
        break;
    case Picture::StripFootingBrick:
        stripFooting(c, l, true);
        break;
    case Picture::StripFootingConcrete:
        stripFooting(c, l, false);
        break;
    case Picture::SteppedFooting:
        stepped(c, l);
        break;
    case Picture::ConeFooting:
        cone(c, l);
        break;
    case Picture::Blinding:
        prism(c, l, 1600, 200, 900);
        break;
    case Picture::Raft:
        prism(c, l, 1500, 400, 1000);
        break;
    case Picture::PileCap:
        prism(c, l, 1200, 700, 1000);
        break;
    case Picture::RectColumn:
        prism(c, l, 500, 1500, 500);
        break;
    case Picture::RoundColumn:
        cylinderPicture(c, l, 600, 1500);
        break;
    case Picture::TieColumn:
        c.rect(400, 500, 2200, 1500, brick, hatchBrick);
        // A column outline with serrated sides, 60 deep on each edge, drawn over the brick wall.
        // Labels follow a, b, H, n.
        c.polygon(QPolygon({ QPoint(1300, 500), QPoint(1700, 500), QPoint(1700, 800), QPoint(1760, 800),
                      QPoint(1760, 1100), QPoint(1700, 1100), QPoint(1700, 1400), QPoint(1760, 1400),
                      QPoint(1760, 1700), QPoint(1700, 1700), QPoint(1700, 2000), QPoint(1300, 2000),
                      QPoint(1300, 1700), QPoint(1240, 1700), QPoint(1240, 1400), QPoint(1300, 1400),
                      QPoint(1300, 1100), QPoint(1240, 1100), QPoint(1240, 800), QPoint(1300, 800) }),
            concrete);
        c.dimH(1300, 1700, 350, at(l, 0));
        c.label(2000, 2150, QStringLiteral("马牙槎边数 ") + at(l, 3) + QStringLiteral("  墙厚 ") + at(l, 1),
            TaCenter);
        c.dimV(250, 500, 2000, at(l, 2));
        break;
    case Picture::Beam:
        beamSection(c, l, false);
        break;
    case Picture::RingBeam:
        // Labels follow b, h, L. The beam is a 240-high band on top of the brick wall.
        c.rect(400, 800, 2200, 1200, brick, hatchBrick);
        c.rect(400, 560, 2200, 240, concrete);
        c.dimV(300, 560, 800, at(l, 1));
        c.dimH(400, 2600, 2200, QStringLiteral("梁长 ") + at(l, 2));
        c.label(1500, 420, QStringLiteral("梁宽 ") + at(l, 0), TaCenter);
        break;
    case Picture::Lintel:
        c.rect(400, 600, 2200, 1400, brick, hatchBrick);
        c.rect(1100, 1000, 800, 1000, QColor(200, 230, 255));
        // The beam runs 250 past each side of the 800-wide opening. The opening gets l[2] (L) and
        // the beam depth gets l[1] (h).
        c.rect(850, 850, 1300, 150, concrete);
        c.dimH(1100, 1900, 2150, at(l, 2));
        c.dimV(2400, 850, 1000, at(l, 1));
        c.label(1500, 700, at(l, 0), TaCenter);
        break;
    case Picture::BeamSlab:
        beamSection(c, l, true);
        break;
    case Picture::Slab:
        prism(c, l, 1500, 150, 1000);
        break;
    case Picture::Stairs:
        stairs(c, l);
        break;
    case Picture::Canopy:
        c.rect(400, 600, 250, 1400, brick, hatchBrick);
        // The slab tapers from 200 at the wall to 100 at its tip. Labels follow L, B, with B as
        // the projection from the wall face.
        c.polygon(QPolygon({ QPoint(650, 900), QPoint(2300, 900), QPoint(2300, 1000), QPoint(650, 1100) }),
            concrete);
        c.dimH(650, 2300, 750, at(l, 1));
        c.label(1500, 1300, QStringLiteral("长 ") + at(l, 0), TaCenter);
        break;
    case Picture::Steps:
        steps(c, l);
        break;
    case Picture::ShearWall:
        wall(c, l, 1500, true, concrete, -1);
        break;
    case Picture::WallWithOpenings:
        wall(c, l, 1500, true, brick, hatchBrick);
        break;
    case Picture::Parapet:
        // A concrete slab wider than the wall, drawn first so the 600-high wall covers all of it
        // except 100 at each end.
        c.rect(300, 1400, 2400, 600, concrete);
        wall(c, l, 600, false, brick, hatchBrick);
        break;
    case Picture::BrickPier:
        prism(c, l, 500, 1400, 500, brick);
        break;
    case Picture::WallPlaster:
        wall(c, l, 1500, true, plaster, -1);
        break;
    case Picture::RoomFloor:
        roomPlan(c, l, false);
        break;
    case Picture::Ceiling:
        roomPlan(c, l, true);
        break;
    case Picture::DoorWindow:
        c.rect(900, 500, 1200, 1500, QColor(150, 110, 70));
        c.rect(1000, 600, 1000, 1300, QColor(200, 230, 255));
        c.line(1500, 600, 1500, 1900, 20);
        c.dimH(900, 2100, 2200, at(l, 0));
        c.dimV(700, 500, 2000, at(l, 1));
        c.label(2700, 2200, QStringLiteral("樘数 ") + at(l, 2), TaRight);
        break;
    case Picture::PitchedRoof:
        roof(c, l);
        break;
    }
    // finish is called after every shape is drawn, and its bytes are the picture returned.
    return c.finish();
}

} // namespace jss::tools
