#include "platform/ui/AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace jss::ui {

namespace {

QString firstInstalled(const QStringList &installed, std::initializer_list<const char *> candidates)
{
    for (const char *candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (installed.contains(name))
            return name;
    }
    return {};
}

} // namespace

void setUpFonts()
{
    const QStringList installed = QFontDatabase::families();
    // Song faces are serif; Hei faces sans serif.
    const QString song
        = firstInstalled(installed, { "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei" });
    const QString hei
        = firstInstalled(installed, { "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Noto Serif CJK SC" });
    if (!song.isEmpty())
        for (const char *name : { "宋体", "SimSun", "新宋体", "NSimSun" })
            QFont::insertSubstitution(QString::fromUtf8(name), song);
    if (!hei.isEmpty())
        for (const char *name : { "黑体", "SimHei", "微软雅黑", "Microsoft YaHei" })
            QFont::insertSubstitution(QString::fromUtf8(name), hei);
    // Chinese, Latin letters and figures read the same unshaped: kerning and ligatures are
    // only cosmetic there, and shaping was a third of the work of painting a sheet. Scripts
    // that need shaping to be legible are still shaped.
    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QGuiApplication::setFont(font);
}

} // namespace jss::ui
