#pragma once

#include "platform/base/Expected.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <future>

namespace jss {

class TDXGCItem;
class TQNNativeXML;

// Reads, deciphers and parses a project file into a document on the loader thread, so that the
// caller can go on meanwhile (build the window the project is going to be shown in, repaint a
// progress bar). Nothing may touch the document until the load has ended: `result` waits for
// it, and so does the destructor.
class ProjectFileLoad
{
public:
    // Starts at once. `decrypt`: the file may be enciphered (a plain file is read as it is).
    ProjectFileLoad(QString path, TQNNativeXML &document, bool decrypt);
    ~ProjectFileLoad();
    ProjectFileLoad(const ProjectFileLoad &) = delete;
    ProjectFileLoad &operator=(const ProjectFileLoad &) = delete;

    // After a project's document has been cleared: readies the loader for the next project.
    static void tidyAfterClose();

    const QString &path() const { return m_path; }
    // Bytes of text parsed so far and the size of the text; both 0 until the file is read.
    qint64 position() const { return m_position.load(std::memory_order_relaxed); }
    qint64 size() const { return m_size.load(std::memory_order_relaxed); }

    // Waits at most `timeout`; true once the load has ended.
    bool waitFor(std::chrono::milliseconds timeout);

    // Waits for the end. The project item, or why there is none: Io when the file could not
    // be read, Damaged (with the message to show) when its text is not a readable project.
    // The document is left empty on failure. The first call takes the result; later calls
    // give the same.
    [[nodiscard]] Expected<TDXGCItem *> result();

private:
    Expected<TDXGCItem *> run(bool decrypt);

    QString m_path;
    TQNNativeXML &m_document;
    std::atomic<qint64> m_position { 0 };
    std::atomic<qint64> m_size { 0 };
    std::future<Expected<TDXGCItem *>> m_running;
    Expected<TDXGCItem *> m_result;
    bool m_taken = false;
};

} // namespace jss
