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

TXMLSaveThread::TXMLSaveThread(QByteArray content, QString target, QString tempFolder)
    : m_content(std::move(content))
    , m_target(std::move(target))
    , m_tempFolder(std::move(tempFolder))
{
}

bool TXMLSaveThread::Start(TDXGCItem *projectItem, const QString &targetFile, EndHandler onEnd,
                           const QString &tempFolder)
{
    if (SaveThread)
        return false;
    auto *document = projectItem ? dynamic_cast<TQNNativeXML *>(projectItem->document()) : nullptr;
    if (!document) {
        // Nothing to write; the end is still reported, as for every save request.
        if (onEnd)
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [onEnd] { onEnd(false, QStringLiteral("There is no project to save.")); });
        return true;
    }
    QByteArray content;
    try {
        document->setLayout(xml::XmlLayout::Readable);
        content = document->SaveToBytes(EncryptProjectFiles);
    } catch (const Error &e) {
        if (onEnd)
            QTimer::singleShot(0, QCoreApplication::instance(), [onEnd, m = e.message()] { onEnd(false, m); });
        return true;
    }
    auto *thread = new TXMLSaveThread(std::move(content), targetFile,
                                      tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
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

void SaveProjectNow(const TQNNativeXML &document, const QString &targetFile, bool encrypted,
                    const QString &tempFolder)
{
    const QByteArray content = document.SaveToBytes(encrypted);
    TXMLSaveThread::WaitForRunning();
    replaceFileThroughTemp(content, targetFile, tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
}

} // namespace jss
