/*
 * Chooses an installed font family for a Windows face name and charset. Song, Kai and Hei style
 * names are found by substring match, and the CJK family comes from the first installed entry of a
 * fixed candidate list, looked up once.
 */
#include "platform/metafile/FontFaces.h"

#include <QFontDatabase>
#include <QStringList>

namespace jss::metafile {

namespace {

enum : int { Gb2312Charset = 134, Big5Charset = 136 };

// Returns the first candidate present in the font database, or an empty string when none is
// installed.
QString firstInstalled(std::initializer_list<const char *> candidates)
{
    const QStringList installed = QFontDatabase::families();
    for (const char *candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (installed.contains(name))
            return name;
    }
    return {};
}

const QString &serifCjk()
{
    // Looked up on first call and kept for the process, so fonts installed later are not seen.
    static const QString family
        = firstInstalled({ "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei" });
    return family;
}

const QString &sansCjk()
{
    static const QString family
        = firstInstalled({ "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Noto Serif CJK SC" });
    return family;
}

bool isSerifFace(const QString &face)
{
    // Case-insensitive substring match, so both 仿宋_GB2312 and simsun count as serif.
    static const char *const serif[]
        = { "宋", "仿宋", "楷", "SimSun", "NSimSun", "FangSong", "KaiTi", "STSong", "STKaiti", "STFangsong" };
    for (const char *s : serif)
        if (face.contains(QString::fromUtf8(s), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isSansCjkFace(const QString &face)
{
    static const char *const sans[] = { "黑", "雅黑", "幼圆", "SimHei", "YaHei", "STHeiti", "DengXian" };
    for (const char *s : sans)
        if (face.contains(QString::fromUtf8(s), Qt::CaseInsensitive))
            return true;
    return false;
}

bool hasNonAscii(const QString &face)
{
    for (const QChar c : face)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

} // namespace

// The serif test runs first. An empty family, when no candidate is installed, falls back to the
// face itself: "Arial" with charset 134 becomes the sans CJK family, with charset 0 it stays
// "Arial".
QString familyForFace(const QString &face, int charset)
{
    QString family;
    if (isSerifFace(face))
        family = serifCjk();
    else if (isSansCjkFace(face) || hasNonAscii(face) || charset == Gb2312Charset || charset == Big5Charset)
        family = sansCjk();
    return family.isEmpty() ? face : family;
}

} // namespace jss::metafile
