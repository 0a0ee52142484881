#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

namespace jss {

class TDXGCItem;
class TQNNativeXML;

// The background save. The project is serialised and enciphered on the GUI thread when the
// save starts, so the file receives the project as it stood at that moment whatever the
// user does next; the thread only writes those bytes to a temporary file and renames it
// over the project file. Its end is reported on the GUI thread in every case.
class TXMLSaveThread : public QThread
{
    Q_OBJECT
public:
    using EndHandler = std::function<void(bool ok, const QString &error)>;

    // Starts a background save of the item's document (readable layout, enciphered) unless
    // one runs: false when the request is dropped. GUI thread only. `onEnd` runs on the GUI
    // thread after the save, with the error text when it failed. An empty temporary folder
    // means 工程文件/Temp.
    static bool Start(TDXGCItem *projectItem, const QString &targetFile, EndHandler onEnd = {},
        const QString &tempFolder = QString());

    // Waits for a running background save to finish writing (its end notification still
    // follows on the event loop).
    static void WaitForRunning();

    const QString &targetFile() const { return m_target; }

protected:
    void run() override;

private:
    TXMLSaveThread(QByteArray content, QString target, QString tempFolder);

    QByteArray m_content;
    QString m_target;
    QString m_tempFolder;
    bool m_ok = false;
    QString m_error;
};

// The running background save; empty when none runs. Read and written on the GUI thread.
extern QPointer<TXMLSaveThread> SaveThread;

// The synchronous save: waits for a running background save, then writes the document in
// its current layout, enciphered when `encrypted`, through the same temporary-file scheme,
// so the file ends with this content. Raises on failure, leaving the file as it was.
void SaveProjectNow(const TQNNativeXML &document, const QString &targetFile, bool encrypted,
    const QString &tempFolder = QString());

} // namespace jss
