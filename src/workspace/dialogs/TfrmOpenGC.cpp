#include "workspace/dialogs/TfrmOpenGC.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "platform/base/Error.h"
#include "workspace/dialogs/TfrmCheckPass.h"
#include "workspace/frame/ProgramState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <limits>

namespace jss {

namespace {

// Repaints at this pace while parsing: often enough to look alive, rare enough to cost
// nothing next to the parse.
constexpr qint64 kRepaintMs = 40;
constexpr qint64 kCheckBytes = 16 * 1024;
// A project that loads quicker than this never shows the window: it would only flicker.
constexpr qint64 kShowAfterMs = 200;

} // namespace

TfrmOpenGC::TfrmOpenGC(const QString &path, TQNNativeXML &document, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_path(path)
    , m_document(document)
{
    setObjectName(QStringLiteral("frmOpenGC"));
    setWindowTitle(QStringLiteral("打开工程:") + path);
    setWindowModality(Qt::ApplicationModal);
    m_sinceStart.start();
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

void TfrmOpenGC::progress(qint64 position)
{
    // The clock is read every few kilobytes, not for every element.
    if (position - m_checkedAt < kCheckBytes)
        return;
    m_checkedAt = position;
    if (m_sincePaint.elapsed() < kRepaintMs)
        return;
    if (!isVisible()) {
        if (m_sinceStart.elapsed() < kShowAfterMs)
            return;
        show();
    }
    Gauge->setValue(static_cast<int>(position / m_scale));
    // Only painting and timers run: the user cannot reach the project while it loads.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.restart();
}

Expected<TDXGCItem *> TfrmOpenGC::Load(bool decrypt)
{
    QByteArray bytes;
    try {
        bytes = TQNNativeXML::ReadFileToStream(m_path, decrypt);
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
    // The bar counts in units that fit its int range, however large the file.
    m_scale = static_cast<int>(bytes.size() / std::numeric_limits<int>::max() + 1);
    Gauge->setRange(0, static_cast<int>(bytes.size() / m_scale));
    Gauge->setValue(0);
    m_sincePaint.start();
    m_document.setProgressHandler([this](qint64 position) { progress(position); });
    const auto unhook = qScopeGuard([this] { m_document.setProgressHandler({}); });
    try {
        TDXGCItem *item = m_document.LoadProject(bytes);
        Gauge->setValue(Gauge->maximum());
        return item;
    } catch (const Error &e) {
        return fail(ErrorKind::Damaged, QStringLiteral("无法打开工程“%1”：%2").arg(m_path, e.message()));
    }
}

Expected<TDXGCItem *> OpenProjectFile(const QString &path, TQNNativeXML &document, QWidget *parent)
{
    document.clear();
    Expected<TDXGCItem *> loaded = fail(ErrorKind::Failed, QString());
    {
        // The window shows itself once the load has taken a moment.
        TfrmOpenGC window(path, document, parent);
        loaded = window.Load(DecryptOnOpen);
    }
    // The keys go back to the window the project is opened in.
    if (parent)
        parent->activateWindow();
    if (!loaded) {
        document.clear();
        return loaded;
    }
    TDXGCItem *item = *loaded;
    if (item->GCInfo().HasPassWord() && !CheckProjectPassword(item, parent)) {
        document.clear();
        return fail(ErrorKind::Cancelled, QString());
    }
    return item;
}

} // namespace jss
