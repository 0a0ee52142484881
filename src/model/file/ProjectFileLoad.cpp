#include "model/file/ProjectFileLoad.h"

#include "model/file/TQNNativeXML.h"
#include "platform/base/Error.h"

#include <QThreadPool>

#include <cstdlib>
#include <memory>
#include <new>

namespace jss {

namespace {

// Every load runs on the one thread of this pool, so that it finds the same heap from one
// project to the next. Deliberately never destroyed: it may be busy until the program ends.
QThreadPool &loader()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

void ProjectFileLoad::tidyAfterClose()
{
    // The blocks of a closed project go back to the loader's heap one by one; glibc merges
    // them only at the next large request there, which would be the next load's first one.
    // A large request made now does the merging in the background instead.
    loader().start([] {
        void *volatile block = std::malloc(size_t(1) << 20);
        std::free(block);
    });
}

ProjectFileLoad::ProjectFileLoad(QString path, TQNNativeXML &document, bool decrypt)
    : m_path(std::move(path))
    , m_document(document)
    , m_result(fail(ErrorKind::Failed, QString()))
{
    m_document.setProgressHandler(
        [this](qint64 position) { m_position.store(position, std::memory_order_relaxed); });
    auto done = std::make_shared<std::promise<Expected<TDXGCItem *>>>();
    m_running = done->get_future();
    // run() answers every failure itself, so the promise is always kept.
    loader().start([this, decrypt, done] { done->set_value(run(decrypt)); });
}

ProjectFileLoad::~ProjectFileLoad()
{
    if (m_running.valid())
        m_running.wait();
    m_document.setProgressHandler({});
}

bool ProjectFileLoad::waitFor(std::chrono::milliseconds timeout)
{
    return !m_running.valid() || m_running.wait_for(timeout) == std::future_status::ready;
}

Expected<TDXGCItem *> ProjectFileLoad::result()
{
    if (!m_taken) {
        m_result = m_running.get();
        m_taken = true;
        m_document.setProgressHandler({});
    }
    return m_result;
}

// On the worker thread: only the document and the atomics are touched here.
Expected<TDXGCItem *> ProjectFileLoad::run(bool decrypt)
{
    QByteArray bytes;
    try {
        bytes = TQNNativeXML::ReadFileToStream(m_path, decrypt);
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    } catch (const std::bad_alloc &) {
        return fail(ErrorKind::Io, QStringLiteral("无法读取“%1”：内存不足。").arg(m_path));
    } catch (const std::exception &e) {
        return fail(
            ErrorKind::Io, QStringLiteral("无法读取“%1”：%2").arg(m_path, QString::fromLocal8Bit(e.what())));
    }
    m_size.store(bytes.size(), std::memory_order_relaxed);
    try {
        TDXGCItem *item = m_document.LoadProject(bytes);
        m_position.store(bytes.size(), std::memory_order_relaxed);
        return item;
    } catch (const Error &e) {
        return fail(ErrorKind::Damaged, QStringLiteral("无法打开工程“%1”：%2").arg(m_path, e.message()));
    } catch (const std::bad_alloc &) {
        m_document.clear();
        return fail(ErrorKind::Damaged,
            QStringLiteral("无法打开工程“%1”：文件已损坏，读取它所需的内存超出了可用内存。").arg(m_path));
    } catch (const std::exception &e) {
        m_document.clear();
        return fail(ErrorKind::Damaged,
            QStringLiteral("无法打开工程“%1”：%2").arg(m_path, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace jss
