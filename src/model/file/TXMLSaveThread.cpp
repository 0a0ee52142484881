#include "model/file/TXMLSaveThread.h"

#include "model/file/FileReplace.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"
#include "platform/util/HeapArenas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <new>

namespace jss {

QPointer<TXMLSaveThread> SaveThread;

namespace {

// One project file is written by one save at a time: the background save checks under this
// lock whether a synchronous save has taken its place before it writes.
std::mutex writeLock;

std::mutex holdLock;
std::condition_variable synchronousSaveWritten;
bool holdWrites = false;
quint64 synchronousSaves = 0;

// Reports an end that needs no thread, later on the GUI thread like every other end.
void reportLater(const TXMLSaveThread::EndHandler &onEnd, const Status &result)
{
    if (!onEnd)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [onEnd, result] { onEnd(result); });
    else
        onEnd(result);
}

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

TXMLSaveThread::TXMLSaveThread(
    xml::XmlDocumentSnapshot snapshot, bool encrypt, QString target, QString tempFolder)
    : m_snapshot(std::move(snapshot))
    , m_encrypt(encrypt)
    , m_target(std::move(target))
    , m_tempFolder(std::move(tempFolder))
{
    std::lock_guard guard(holdLock);
    m_synchronousSavesAtStart = synchronousSaves;
}

bool TXMLSaveThread::Start(
    TDXGCItem *projectItem, const QString &targetFile, EndHandler onEnd, const QString &tempFolder)
{
    if (SaveThread)
        return false;
    auto *document = projectItem ? dynamic_cast<TQNNativeXML *>(projectItem->document()) : nullptr;
    if (!document) {
        // Nothing to write; the end is still reported, as for every save request.
        reportLater(onEnd, fail(ErrorKind::NotFound, QStringLiteral("没有要保存的工程。")));
        return true;
    }
    // Only the snapshot is taken on the GUI thread; writing and enciphering wait for the
    // save thread.
    xml::XmlDocumentSnapshot snapshot;
    try {
        document->setLayout(xml::XmlLayout::Readable);
        snapshot = xml::XmlDocumentSnapshot::take(*document);
    } catch (const Error &e) {
        reportLater(onEnd, fail(ErrorKind::Failed, e.message()));
        return true;
    } catch (const std::bad_alloc &) {
        reportLater(onEnd, fail(ErrorKind::Failed, QStringLiteral("内存不足，无法保存工程。")));
        return true;
    }
    auto *thread = new TXMLSaveThread(std::move(snapshot), EncryptProjectFiles, targetFile,
        tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
    // `finished` comes from the save thread; the thread object lives on the GUI thread, so
    // this runs there, queued.
    connect(thread, &QThread::finished, thread, [thread, onEnd] {
        if (SaveThread == thread)
            SaveThread = nullptr;
        // The save and its snapshot's helper threads freed a copy of the whole project, in
        // heaps of their own that glibc keeps for the next threads; without handing those
        // pages back every save would leave the program larger.
        returnFreeHeap();
        const Status result = thread->m_result;
        thread->deleteLater();
        if (onEnd)
            onEnd(result);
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

void TXMLSaveThread::HoldWritesUntilSynchronousSave(bool hold)
{
    {
        std::lock_guard guard(holdLock);
        holdWrites = hold;
    }
    synchronousSaveWritten.notify_all();
}

void TXMLSaveThread::run()
{
    try {
        QByteArray bytes = m_snapshot.toBytes();
        m_snapshot = xml::XmlDocumentSnapshot();
        if (m_encrypt)
            bytes = crypto::encryptBytes(bytes, ProjectFileKey);
        {
            std::unique_lock hold(holdLock);
            synchronousSaveWritten.wait(
                hold, [this] { return !holdWrites || synchronousSaves != m_synchronousSavesAtStart; });
        }
        std::lock_guard guard(writeLock);
        if (m_superseded) {
            m_result = fail(ErrorKind::Cancelled, QString());
            return;
        }
        replaceFileThroughTemp(bytes, m_target, m_tempFolder);
        m_result = {};
    } catch (const Error &e) {
        m_result = fail(ErrorKind::Io, e.message());
    } catch (const std::exception &e) {
        m_result = fail(ErrorKind::Failed, QString::fromLocal8Bit(e.what()));
    }
}

void SaveProjectNow(
    const TQNNativeXML &document, const QString &targetFile, bool encrypted, const QString &tempFolder)
{
    const QByteArray content = document.SaveToBytes(encrypted);
    struct Written
    {
        ~Written()
        {
            {
                std::lock_guard guard(holdLock);
                ++synchronousSaves;
            }
            synchronousSaveWritten.notify_all();
            TXMLSaveThread::WaitForRunning();
        }
    } written;
    std::lock_guard guard(writeLock);
    replaceFileThroughTemp(content, targetFile, tempFolder.isEmpty() ? projectTempFolder() : tempFolder);
    // Only a save that reached the disk drops the background one; after a failed one the
    // background save still writes the project as it stood when it started.
    if (SaveThread && sameFile(SaveThread->targetFile(), targetFile))
        SaveThread->m_superseded = true;
}

} // namespace jss
