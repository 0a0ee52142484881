/*
 * Routes every desktop open through one function-local opener. When a test has set one, that
 * function is used; otherwise QDesktopServices is, after a local address with a fragment is
 * swapped for a generated forwarding page. openOnDesktop adds the user notice through
 * DialogService when nothing took the address.
 */
#include "platform/ui/DesktopOpen.h"

#include "platform/fs/SafeWrite.h"
#include "platform/ui/DialogService.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace jss::ui {

namespace {

UrlOpener &replacement()
{
    // Empty until setUrlOpener gives a function; an empty std::function tests false in openUrl,
    // which then falls through to QDesktopServices.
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
    return QDesktopServices::openUrl(forwardingPage(url));
}

QUrl forwardingPage(const QUrl &url)
{
    if (!url.isLocalFile() || !url.hasFragment())
        return url;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return url;
    // One page an address, named after it, so that opening the same place again rewrites it.
    const QByteArray address = url.toEncoded();
    // The name is the first 16 hex digits of the SHA-1 of the encoded address, so the same address
    // always maps to the same file.
    const QString page = QDir(folder).filePath(
        QStringLiteral("jss-%1.html")
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(address, QCryptographicHash::Sha1).toHex().left(16))));
    // Escaped once and used in the refresh attribute, the link target and the link text alike.
    const QByteArray target = QString::fromLatin1(address).toHtmlEscaped().toUtf8();
    const QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                            "<meta http-equiv=\"refresh\" content=\"0; url="
        + target + "\"></head><body><a href=\"" + target + "\">" + target + "</a></body></html>\n";
    if (!fs::replaceFile(page, html))
        return url;
    return QUrl::fromLocalFile(page);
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
