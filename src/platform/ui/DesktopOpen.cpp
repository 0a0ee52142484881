#include "platform/ui/DesktopOpen.h"

#include "platform/ui/DialogService.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

namespace jss::ui {

namespace {

UrlOpener &replacement()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

void setUrlOpener(UrlOpener opener)
{
    replacement() = std::move(opener);
}

bool openUrl(const QUrl &url)
{
    if (const UrlOpener &opener = replacement())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

QString desktopOpenFailedText(const QUrl &url)
{
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    return QStringLiteral("无法打开“%1”：系统中没有找到可以打开它的程序。"
                          "请安装桌面打开程序（xdg-utils）和相应的程序：网页需要浏览器，"
                          ".xlsx 文件需要电子表格程序（例如 Gnumeric 或 LibreOffice Calc）。")
        .arg(shown);
}

bool openOnDesktop(QWidget *parent, const QUrl &url)
{
    if (openUrl(url))
        return true;
    DialogService::instance().information(parent, desktopOpenFailedText(url));
    return false;
}

} // namespace jss::ui
