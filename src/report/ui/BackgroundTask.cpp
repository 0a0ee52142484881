#include "report/ui/BackgroundTask.h"

#include "platform/base/Error.h"
#include "platform/ui/ProgressWindow.h"
#include "report/ui/ReportEngine.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

namespace jss::report {

namespace {

// Work that ends within this shows no bar: the wait stays below what a user notices.
constexpr std::chrono::milliseconds kGlance { 50 };
constexpr int kTickMs = 50;

struct Shared
{
    TaskProgress progress;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    Status result;
};

void runWork(Shared &shared, const BackgroundWork &work)
{
    Status result;
    try {
        result = work(shared.progress);
    } catch (const Error &e) {
        result = fail(ErrorKind::Failed, e.message());
    } catch (const std::exception &e) {
        result = fail(ErrorKind::Failed, QString::fromUtf8(e.what()));
    }
    if (!result && shared.progress.stopRequested())
        result = fail(ErrorKind::Cancelled, result.message());
    const std::lock_guard lock(shared.mutex);
    shared.result = std::move(result);
    shared.finished = true;
    shared.ended.notify_all();
}

// The bar over the waiting window, made hidden.
QProgressDialog *makeProgressBar(QWidget *parent, const QString &label)
{
    auto *dialog = new ui::ProgressWindow(label, QStringLiteral("取消"), 0, 0, parent);
    dialog->setObjectName(QStringLiteral("dlgExportProgress"));
    dialog->setWindowTitle(QStringLiteral("提示"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // Laid out now, its fonts are found now: work that draws text holds the font database for
    // long stretches as it starts, and the bar must not wait for it.
    dialog->ensurePolished();
    dialog->adjustSize();
    return dialog;
}

// Shows the bar and waits under it: it follows the work's steps and, once asked to stop,
// stays up (its cancel button gone) until the work has stopped.
void waitUnderProgressBar(QProgressDialog *bar, Shared &shared)
{
    const QPointer<QProgressDialog> dialog = bar;
    const QString label = dialog->labelText();
    // The dialog's own cancel hides it at once; the program stays blocked until the work ended.
    QObject::disconnect(dialog, &QProgressDialog::canceled, dialog, &QProgressDialog::cancel);
    bool stopping = false;
    QObject::connect(
        dialog, &QProgressDialog::canceled, dialog, [&shared] { shared.progress.requestStop(); });

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kTickMs);
    const auto follow = [&] {
        {
            const std::lock_guard lock(shared.mutex);
            if (shared.finished) {
                loop.quit();
                return;
            }
        }
        if (!dialog)
            return;
        if (dialog->wasCanceled())
            shared.progress.requestStop();
        if (shared.progress.stopRequested()) {
            if (!stopping) {
                stopping = true;
                dialog->setCancelButton(nullptr);
                dialog->setLabelText(QStringLiteral("正在取消......"));
                dialog->setRange(0, 0);
            }
            if (!dialog->isVisible())
                dialog->show();
            return;
        }
        const TaskProgress::State now = shared.progress.state();
        dialog->setLabelText(now.label.isEmpty() ? label : now.label);
        // The bar counts in int: large totals are scaled down.
        const qint64 scale = now.total > 1'000'000 ? now.total / 1'000'000 + 1 : 1;
        dialog->setRange(0, static_cast<int>(now.total / scale));
        dialog->setValue(static_cast<int>(now.done / scale));
        ReportEngine::tellProgressHook(*dialog);
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, follow);
    dialog->show();
    tick.start();
    follow();
    loop.exec();
}

} // namespace

Status runInBackground(QWidget *parent, const QString &label, const BackgroundWork &work)
{
    const QPointer<QProgressDialog> bar = makeProgressBar(parent, label);
    const auto shared = std::make_shared<Shared>();
    std::thread worker([shared, &work] { runWork(*shared, work); });
    bool finished = false;
    {
        std::unique_lock lock(shared->mutex);
        finished = shared->ended.wait_for(lock, kGlance, [&] { return shared->finished; });
    }
    if (!finished && bar)
        waitUnderProgressBar(bar, *shared);
    worker.join();
    delete bar.data();
    return shared->result;
}

} // namespace jss::report
