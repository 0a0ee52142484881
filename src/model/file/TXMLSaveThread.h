#pragma once

#include "platform/base/Expected.h"
#include "platform/xml/XmlSnapshot.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace jss {

class TDXGCItem;
class TQNNativeXML;

// The background save. A snapshot of the project is taken on the GUI thread when the save
// starts (a flat copy of its text, far cheaper than writing it), so the file receives the
// project as it stood at that moment whatever the user does next; the thread writes the
// snapshot's text, enciphers it, writes it to a temporary file and renames it over the
// project file. Its end is reported on the GUI thread in every case.
class TXMLSaveThread : public QThread
{
    Q_OBJECT
public:
    // Success, or why the save failed; Cancelled (with no message) when a synchronous save
    // of the same file took its place.
    using EndHandler = std::function<void(const Status &result)>;

    // Starts a background save of the item's document (readable layout, enciphered) unless
    // one runs: false when the request is dropped. GUI thread only. `onEnd` runs on the GUI
    // thread after the save. An empty temporary folder means 工程文件/Temp.
    static bool Start(TDXGCItem *projectItem, const QString &targetFile, EndHandler onEnd = {},
        const QString &tempFolder = QString());

    // Waits for a running background save to finish writing (its end notification still
    // follows on the event loop).
    static void WaitForRunning();

    // For tests: while set, a background save waits before it writes until a synchronous
    // save has written, so their meeting can be shown without depending on timing.
    static void HoldWritesUntilSynchronousSave(bool hold);

    const QString &targetFile() const { return m_target; }

protected:
    void run() override;

private:
    TXMLSaveThread(xml::XmlDocumentSnapshot snapshot, bool encrypt, QString target, QString tempFolder);
    friend void SaveProjectNow(const TQNNativeXML &, const QString &, bool, const QString &);

    xml::XmlDocumentSnapshot m_snapshot;
    bool m_encrypt;
    QString m_target;
    QString m_tempFolder;
    quint64 m_synchronousSavesAtStart;
    std::atomic<bool> m_superseded { false };
    Status m_result;
};

// The running background save; empty when none runs. Read and written on the GUI thread.
extern QPointer<TXMLSaveThread> SaveThread;

// The synchronous save: writes the document in its current layout, enciphered when
// `encrypted`, through the same temporary-file scheme, so the file ends with this content:
// a running background save of the same file that has not written yet drops its write, and
// one that has is overwritten. Returns once the background save has ended too. Raises on
// failure, leaving the file as it was.
void SaveProjectNow(const TQNNativeXML &document, const QString &targetFile, bool encrypted,
    const QString &tempFolder = QString());

} // namespace jss
