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

namespace detail {

// Calls a slot with the signal's arguments, or with none when it takes none. A template of
// its own, so that the call a slot does not take is never compiled.
template<class F, class... A> void callSlot(F &f, A &&...args)
{
    if constexpr (std::is_invocable_v<F &, A...>)
        f(std::forward<A>(args)...);
    else
        f();
}

} // namespace detail

// Wraps a slot for connect(): the same boundary as the application's event loop, for
// signals emitted outside event delivery (timers, direct calls from other slots). A slot
// that takes no arguments ignores those of the signal.
template<class F> auto guarded(F f)
{
    // Constrained, so that a connect() probing which arguments the slot takes sees the
    // wrapper refuse what the slot itself refuses.
    return [f = std::move(f)](auto &&...args) mutable requires(
        std::is_invocable_v<F &, decltype(args)...> || std::is_invocable_v<F &>)
    {
        runGuarded([&] { detail::callSlot(f, std::forward<decltype(args)>(args)...); });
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
