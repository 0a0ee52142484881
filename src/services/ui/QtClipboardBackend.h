#pragma once

#include "services/clipboard/ClipBoard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace jss {

// The system clipboard as the clipboard routines' backend. Header only, for the window
// layer (QtGui), outside the window-free services library. Install it once the application object
// exists: setClipboardBackend(&backend).
class QtClipboardBackend : public ClipboardBackend
{
public:
    const QMimeData *mimeData() const override { return QGuiApplication::clipboard()->mimeData(); }
    void setMimeData(QMimeData *data) override { QGuiApplication::clipboard()->setMimeData(data); }
};

} // namespace jss
