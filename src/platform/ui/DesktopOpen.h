#pragma once

#include <functional>

class QString;
class QUrl;
class QWidget;

namespace jss::ui {

// How files and addresses are handed to the desktop's programs (the help in a browser, an
// exported workbook in a spreadsheet): QDesktopServices, unless a test put its own in place to
// see what would have been opened. Giving an empty function puts QDesktopServices back.
using UrlOpener = std::function<bool(const QUrl &url)>;
void setUrlOpener(UrlOpener opener);

// Hands `url` to the desktop; false when no program took it. Says nothing.
[[nodiscard]] bool openUrl(const QUrl &url);

// Hands `url` to the desktop and, when no program takes it, tells the user which file could
// not be opened and what to install; false then.
bool openOnDesktop(QWidget *parent, const QUrl &url);

// A local page with a place inside it (help.html#sheet) as the desktop's opener can take it:
// xdg-open hands the browser the file's path alone and the place is lost, so a small page
// that forwards to the whole address is written in the user's runtime folder and stands in.
// Any other address, or one whose forwarding page cannot be written, comes back as it is.
QUrl forwardingPage(const QUrl &url);

// The message for a file or address that no program of the desktop opened.
QString desktopOpenFailedText(const QUrl &url);

} // namespace jss::ui
