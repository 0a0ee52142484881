/*
 * Turns the exception in flight into a message and shows it through the dialog service, and never
 * lets a second failure escape.
 */
#include "platform/ui/ErrorBoundary.h"

#include "platform/base/Error.h"
#include "platform/ui/DialogService.h"

namespace jss::ui {

QString errorMessage(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

void reportCurrentException(QWidget *parent) noexcept
{
    try {
        QString message;
        try {
            // Rethrows the current exception so the clauses below can tell a std::exception from
            // anything else; with no exception in flight this calls std::terminate.
            throw;
        } catch (const std::exception &e) {
            message = errorMessage(e);
        } catch (...) {
            message = QStringLiteral("未知错误");
        }
        DialogService::instance().information(parent, message);
    } catch (...) {
        // Showing the message failed too; the event loop must go on regardless.
    }
}

} // namespace jss::ui
