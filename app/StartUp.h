#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>

namespace jss {

class CatalogueWindows;
class TfrmMain;

struct StartOptions
{
    // Empty: SingleInstanceLock::defaultLockFile().
    QString lockFile;
    // Installed in the frame before it is shown; may be null.
    CatalogueWindows *catalogue = nullptr;
    // Runs the event loop until the frame closes; tests replace it to drive the frame.
    std::function<int(TfrmMain &)> run;
};

// The program's start-up, in order: Qt's Chinese texts, the single-instance lock (a second copy
// says "程序已加载！" and ends with 1), the lock of the program folder (a copy of another user or
// session on the same folder is refused with programFolderInUseMessage and ends with 1), the error boundary's
// dialogs, the system clipboard, the fonts, the data module, the splash window for at least its timer, the
// frame, then the event loop.
int StartProgram(const StartOptions &options = {});

QString programFolderInUseMessage(const QString &folder);

// Brings the one window of class T to the front (restored when minimised, focused) or makes
// it: top-level windows and the frame's MDI children are searched. `create` makes a new one.
template<class T> T *ShowOrCreateForm(const std::function<T *()> &create)
{
    for (QWidget *w : QApplication::allWidgets()) {
        T *form = qobject_cast<T *>(w);
        if (!form || form->metaObject() != &T::staticMetaObject)
            continue;
        QWidget *frame = form->parentWidget() && form->parentWidget()->inherits("QMdiSubWindow")
            ? form->parentWidget()
            : form;
        if (frame->isMinimized())
            frame->showNormal();
        frame->raise();
        frame->activateWindow();
        form->setFocus();
        return form;
    }
    return create();
}

} // namespace jss
