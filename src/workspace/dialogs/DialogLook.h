#pragma once

#include <QFont>
#include <QString>

namespace jss {

// The font the dialogs are laid out in: 宋体 at a pixel size (substituted by the installed
// CJK face).
inline QFont songFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace jss
