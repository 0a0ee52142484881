#include "model/file/TXMLSaveThread.h"

#include "model/file/FileReplace.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QTimer>

namespace jss {

QPointer<TXMLSaveThread> SaveThread;

namespace {

// Reports an end that needs no thread, later on the GUI thread like every other end.
void reportLater(const TXMLSaveThread::EndHandler &onEnd, const QString &error)
{
    if (!onEnd)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [onEnd, error] { onEnd(false, error); });
    else
        onEnd(false, error);
}

} // namespace

TXMLSaveThread::TXMLSaveThread(QByteArray content, QString target, QString tempFolder)
    : m_content(std::move(content))
    , m_target(std::move(target))
    , m_tempFolder(std::move(tempFolder))
{
}

bool TXMLSaveThread::Start(
    TDXGCItem *projectItem, const QString &targetFile, EndHandler onEnd, const QString &tempFolder)
{
    if (SaveThread)
        return false;
    auto *document = projectItem ? dynamic_cast<TQNNativeXML *>(projectItem->document()) : nullptr;
    if (!document) {
        // Nothing to write; the end is still reported, as for every save request.
        reportLater(onEnd, QStringLiteral("没有要保存的工程。"));
        return true;
    }
    QByteArray content;
    try {
        document->setLayout(xml::XmlLayout::Readable);
        content = document->SaveToBytes(EncryptProjectFiles);
    } catch (const Error &e) {
        reportLater(onEnd, e.message());
        return true;
    }
    auto *thread = new TXMLSaveThread(
        std::move(content), targetFile, tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
    // `finished` comes from the save thread; the thread object lives on the GUI thread, so
    // this runs there, queued.
    connect(thread, &QThread::finished, thread, [thread, onEnd] {
        if (SaveThread == thread)
            SaveThread = nullptr;
        const bool ok = thread->m_ok;
        const QString error = thread->m_error;
        thread->deleteLater();
        if (onEnd)
            onEnd(ok, error);
    });
    SaveThread = thread;
    thread->start();
    return true;
}

void TXMLSaveThread::WaitForRunning()
{
    if (SaveThread)
        SaveThread->wait();
}

void TXMLSaveThread::run()
{
    try {
        replaceFileThroughTemp(m_content, m_target, m_tempFolder);
        m_ok = true;
    } catch (const Error &e) {
        m_error = e.message();
    } catch (const std::exception &e) {
        m_error = QString::fromLocal8Bit(e.what());
    }
}

void SaveProjectNow(
    const TQNNativeXML &document, const QString &targetFile, bool encrypted, const QString &tempFolder)
{
    const QByteArray content = document.SaveToBytes(encrypted);
    TXMLSaveThread::WaitForRunning();
    replaceFileThroughTemp(content, targetFile, tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
}

} // namespace jss
