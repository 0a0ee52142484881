#pragma once

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

class QWidget;

namespace jss::ui {

// The message a user sees for an exception: jss::Error's own text, else what().
QString errorMessage(const std::exception &e);

// Shows the message of the exception in flight in a "提示" box through the dialog
// service. Call only inside a catch block.
void reportCurrentException(QWidget *parent = nullptr) noexcept;

// Runs f; an exception leaving it is shown and swallowed, so the window stays open.
// Returns whether f completed.
template<class F> bool runGuarded(F &&f, QWidget *parent = nullptr) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportCurrentException(parent);
        return false;
    }
}

// Wraps a slot for connect(): the same boundary as the application's event loop, for
// signals emitted outside event delivery (timers, direct calls from other slots). A slot
// that takes no arguments ignores those of the signal.
template<class F> auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

// Delivers an event through `deliver`; an exception is shown and the event counts as not
// handled. What the application object does for every event.
template<class F> bool deliverGuarded(F &&deliver) noexcept
{
    try {
        return std::forward<F>(deliver)();
    } catch (...) {
        reportCurrentException(nullptr);
        return false;
    }
}

} // namespace jss::ui
