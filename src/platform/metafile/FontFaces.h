#pragma once

#include <QString>

namespace jss::metafile {

// The installed family that stands in for a Windows face name: Song, Fang Song and Kai faces
// (宋体, SimSun, 仿宋_GB2312, ...) take the installed serif CJK font, Hei faces and any other
// Chinese name or a GB2312/Big5 charset the sans one; other names are passed through for the
// font system to match.
QString familyForFace(const QString &face, int charset);

} // namespace jss::metafile
