#include "workspace/dialogs/TfrmOpenGC.h"

#include "model/file/ProjectFileLoad.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "workspace/dialogs/TfrmCheckPass.h"
#include "workspace/frame/ProgramState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>

namespace jss {

namespace {

// Repaints at this pace while the load runs: often enough to look alive.
constexpr std::chrono::milliseconds kRepaint { 40 };
// A project that loads quicker than this never shows the window: it would only flicker.
constexpr std::chrono::milliseconds kShowAfter { 200 };

} // namespace

TfrmOpenGC::TfrmOpenGC(const QString &path, TQNNativeXML &document, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_path(path)
    , m_document(document)
{
    setObjectName(QStringLiteral("frmOpenGC"));
    setWindowTitle(QStringLiteral("打开工程:") + path);
    setWindowModality(Qt::ApplicationModal);
    // The window has no title bar: the label names the file, without a folder that could clip it.
    auto *caption = new QLabel(QStringLiteral("正在打开工程：") + QFileInfo(path).fileName(), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(true);
    Gauge->setStyleSheet(
        QStringLiteral("QProgressBar { background: black; color: white; text-align: center; }"
                       "QProgressBar::chunk { background: navy; }"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(Gauge);
    setStyleSheet(QStringLiteral("TfrmOpenGC { border: 1px solid gray; }"));
    resize(420, 70);
}

Expected<TDXGCItem *> TfrmOpenGC::Load(bool decrypt)
{
    ProjectFileLoad load(m_path, m_document, decrypt);
    return follow(load);
}

void TfrmOpenGC::showProgress(const ProjectFileLoad &load)
{
    const qint64 size = load.size();
    if (size <= 0)
        return; // still reading the file
    if (m_scale == 0) {
        // The bar counts in units that fit its int range, however large the file.
        m_scale = static_cast<int>(size / std::numeric_limits<int>::max() + 1);
        Gauge->setRange(0, static_cast<int>(size / m_scale));
    }
    Gauge->setValue(static_cast<int>(load.position() / m_scale));
}

Expected<TDXGCItem *> TfrmOpenGC::follow(ProjectFileLoad &load)
{
    while (!load.waitFor(kRepaint)) {
        showProgress(load);
        // Only painting and timers run: the user cannot reach the project while it loads.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    Expected<TDXGCItem *> loaded = load.result();
    showProgress(load);
    if (loaded)
        Gauge->setValue(Gauge->maximum());
    return loaded;
}

Expected<TDXGCItem *> WaitForProjectLoad(
    ProjectFileLoad &load, TQNNativeXML &document, QWidget *parent, const BeforeShowingUser &beforeShowing)
{
    if (load.waitFor(kShowAfter))
        return load.result();
    if (beforeShowing)
        beforeShowing();
    TfrmOpenGC window(load.path(), document, parent);
    window.show();
    return window.follow(load);
}

Expected<TDXGCItem *> FinishProjectLoad(
    ProjectFileLoad &load, TQNNativeXML &document, QWidget *parent, const BeforeShowingUser &beforeShowing)
{
    const Expected<TDXGCItem *> loaded = WaitForProjectLoad(load, document, parent, beforeShowing);
    // The keys go back to the window the project is opened in.
    if (parent)
        parent->activateWindow();
    if (!loaded) {
        document.clear();
        return loaded;
    }
    TDXGCItem *item = *loaded;
    if (item->GCInfo().HasPassWord() && beforeShowing)
        beforeShowing();
    if (item->GCInfo().HasPassWord() && !CheckProjectPassword(item, parent)) {
        document.clear();
        return fail(ErrorKind::Cancelled, QString());
    }
    return item;
}

Expected<TDXGCItem *> OpenProjectFile(const QString &path, TQNNativeXML &document, QWidget *parent)
{
    document.clear();
    ProjectFileLoad load(path, document, DecryptOnOpen);
    return FinishProjectLoad(load, document, parent);
}

} // namespace jss
