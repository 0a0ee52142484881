/*
 * Converts a VclColor to and from the names and hex texts a settings file holds, and to 0xRRGGBB.
 * One name table serves both directions. A second table gives the RGB of each system colour index,
 * and toRgb reads it.
 */
#include "platform/color/VclColor.h"

#include "platform/util/DelphiInteger.h"

#include <array>

namespace jss {

namespace {

struct NamedColor
{
    const char *name;
    std::int32_t value;
};

// Being constexpr, it lets the name table be built at compile time from the values
// VclColor::system gives.
constexpr std::int32_t sys(int index)
{
    return VclColor::system(index).value();
}

// The names a settings file may carry, with the values Windows programs wrote them for.
constexpr std::array<NamedColor, 52> kNames { {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xF0CAA6 },
    { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 },
    { "clActiveBorder", sys(10) },
    { "clActiveCaption", sys(2) },
    { "clAppWorkSpace", sys(12) },
    { "clBackground", sys(1) },
    { "clBtnFace", sys(15) },
    { "clBtnHighlight", sys(20) },
    { "clBtnShadow", sys(16) },
    { "clBtnText", sys(18) },
    { "clCaptionText", sys(9) },
    { "clDefault", VclColor::Default },
    { "clGradientActiveCaption", sys(27) },
    { "clGradientInactiveCaption", sys(28) },
    { "clGrayText", sys(17) },
    { "clHighlight", sys(13) },
    { "clHighlightText", sys(14) },
    { "clHotLight", sys(26) },
    { "clInactiveBorder", sys(11) },
    { "clInactiveCaption", sys(3) },
    { "clInactiveCaptionText", sys(19) },
    { "clInfoBk", sys(24) },
    { "clInfoText", sys(23) },
    { "clMenu", sys(4) },
    { "clMenuBar", sys(30) },
    { "clMenuHighlight", sys(29) },
    { "clMenuText", sys(7) },
    { "clNone", VclColor::None },
    { "clScrollBar", sys(0) },
    { "cl3DDkShadow", sys(21) },
    { "cl3DLight", sys(22) },
    { "clWindow", sys(5) },
    { "clWindowFrame", sys(6) },
    { "clWindowText", sys(8) },
} };

// Windows' standard scheme, 0xRRGGBB, by system colour index.
constexpr std::array<std::uint32_t, 31> kSystemRgb { {
    0xC8C8C8,
    0x000000,
    0x99B4D1,
    0xBFCDDB,
    0xF0F0F0,
    0xFFFFFF,
    0x646464,
    0x000000,
    0x000000,
    0x000000,
    0xB4B4B4,
    0xF4F7FC,
    0xABABAB,
    0x3399FF,
    0xFFFFFF,
    0xF0F0F0,
    0xA0A0A0,
    0x6D6D6D,
    0x000000,
    0x434E54,
    0xFFFFFF,
    0x696969,
    0xE3E3E3,
    0x000000,
    0xFFFFE1,
    0xB5D5FF,
    0x0066CC,
    0xB9D1EA,
    0xD7E4F2,
    0x3399FF,
    0xF0F0F0,
} };

} // namespace

std::optional<std::uint32_t> VclColor::toRgb() const
{
    if (isSystem()) {
        const auto index = static_cast<std::size_t>(systemIndex());
        // A system value with any bit of 0x00FFFF00 set, or with an index past the table's 31
        // rows, gives no colour.
        if ((m_value & 0x00FFFF00) != 0 || index >= kSystemRgb.size())
            return std::nullopt;
        return kSystemRgb[index];
    }
    const std::uint32_t v = static_cast<std::uint32_t>(m_value);
    // The high byte 0x02 asks Windows for the nearest palette entry: the same colour on a true-colour screen.
    if ((v >> 24) != 0x00 && (v >> 24) != 0x02)
        return std::nullopt;
    // The stored value keeps red in its low byte and blue in its third, so the two are swapped:
    // 0x0000FF becomes 0xFF0000, and the high byte 0x02 is dropped.
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

QString colorToText(VclColor color)
{
    // The first name in table order whose value matches is returned, so a value shared by several
    // names always gives the earliest of them.
    for (const NamedColor &n : kNames)
        if (n.value == color.value())
            return QString::fromLatin1(n.name);
    // A value with no name is written as $ followed by eight upper-case hex digits of the unsigned
    // value: 255 gives $000000FF, and -1 gives $FFFFFFFF.
    return QLatin1Char('$')
        + QString::number(static_cast<std::uint32_t>(color.value()), 16)
              .toUpper()
              .rightJustified(8, QLatin1Char('0'));
}

std::optional<VclColor> colorFromText(QStringView text)
{
    // After trimming, names match ignoring case, so " clred " reads as clRed. Any other text goes
    // to ParseDelphiInteger, and a text it refuses gives no colour.
    text = text.trimmed();
    for (const NamedColor &n : kNames)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return VclColor(n.value);
    int value = 0;
    if (!ParseDelphiInteger(text, &value))
        return std::nullopt;
    return VclColor(static_cast<std::int32_t>(value));
}

} // namespace jss
