#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// A colour as the settings file stores it (the Windows TColor): $00BBGGRR for an explicit
// colour, $FF0000nn for system colour nn (the window background, the button face, ...), and the
// two markers "none" and "default". QtCore only: windows turn it into their own colour type.
namespace jss {

class VclColor
{
public:
    static constexpr std::int32_t SystemBit = std::int32_t(0xFF000000u);
    static constexpr std::int32_t None = 0x1FFFFFFF;
    static constexpr std::int32_t Default = 0x20000000;

    constexpr VclColor() = default;
    constexpr explicit VclColor(std::int32_t value)
        : m_value(value)
    {
    }
    static constexpr VclColor fromRgb(int r, int g, int b)
    {
        return VclColor(std::int32_t((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16));
    }
    static constexpr VclColor system(int index) { return VclColor(SystemBit | (index & 0xFF)); }

    constexpr std::int32_t value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value & SystemBit) == SystemBit; }
    constexpr int systemIndex() const { return m_value & 0xFF; }

    // 0xRRGGBB for painting; system colours give the usual Windows defaults. None for "none",
    // "default" and values that are neither.
    std::optional<std::uint32_t> toRgb() const;

    constexpr bool operator==(const VclColor &) const = default;

private:
    std::int32_t m_value = 0;
};

// The name of the colour-name table ("clCream", "clWindow", ...) when it has one, otherwise "$"
// and eight hexadecimal digits ("$00FFD9B3").
QString colorToText(VclColor color);
// Either form, names without regard to case; also any whole number (decimal, "$" or "0x" hex).
std::optional<VclColor> colorFromText(QStringView text);

} // namespace jss
