#pragma once

// One drawing per kind of component; the labels are the parameter names of the component.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jss::tools {

enum class Picture {
    TrenchSloped,
    TrenchVertical,
    PitSloped,
    SitePlan,
    Backfill,
    BoredPile,
    StripFootingBrick,
    StripFootingConcrete,
    SteppedFooting,
    ConeFooting,
    Blinding,
    Raft,
    PileCap,
    RectColumn,
    RoundColumn,
    TieColumn,
    Beam,
    RingBeam,
    Lintel,
    BeamSlab,
    Slab,
    Stairs,
    Canopy,
    Steps,
    ShearWall,
    WallWithOpenings,
    Parapet,
    BrickPier,
    WallPlaster,
    RoomFloor,
    Ceiling,
    DoorWindow,
    PitchedRoof,
};

// The metafile of a component picture; `labels` are the parameter names in the order the
// picture uses them.
QByteArray drawComponent(Picture kind, const QString &title, const QStringList &labels);

} // namespace jss::tools
