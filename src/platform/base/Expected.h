#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace jss {

// What kind of failure a routine met; the message says it to the user.
enum class ErrorKind {
    Failed, // anything not named below
    NotFound, // a file, row or item that is not there
    Exists, // a target that is already taken
    Invalid, // input refused: a name, a number, a malformed text or payload
    Io, // reading or writing a file or database failed
    Damaged, // a file or archive that cannot be read as what it claims to be
    Cancelled, // the user stopped it
    Busy, // locked or in use by someone else
};

// A failure: its kind and the message for the user.
struct Failure
{
    ErrorKind kind = ErrorKind::Failed;
    QString message;
};

inline Failure fail(ErrorKind kind, const QString &message) { return Failure{kind, message}; }
inline Failure fail(const QString &message) { return Failure{ErrorKind::Failed, message}; }

// The value of a routine that can fail without raising, or why it failed. Marked
// [[nodiscard]] as a type, so every routine returning it must be looked at.
template<class T> class [[nodiscard]] Expected
{
public:
    Expected(const T &value)
        : m_state(std::in_place_index<0>, value)
    {
    }
    Expected(T &&value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Expected(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T &value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T &value() const &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    template<class U> T valueOr(U &&fallback) const &
    {
        return ok() ? std::get<0>(m_state) : static_cast<T>(std::forward<U>(fallback));
    }

    const Failure &failure() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }
    ErrorKind kind() const { return failure().kind; }
    // Empty on success.
    QString message() const { return ok() ? QString() : std::get<1>(m_state).message; }

private:
    std::variant<T, Failure> m_state;
};

// A routine that gives nothing but success, or why it failed.
template<> class [[nodiscard]] Expected<void>
{
public:
    Expected() = default;
    Expected(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    bool ok() const noexcept { return !m_failure.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    const Failure &failure() const
    {
        assert(!ok());
        return *m_failure;
    }
    ErrorKind kind() const { return failure().kind; }
    QString message() const { return ok() ? QString() : m_failure->message; }

private:
    std::optional<Failure> m_failure;
};

using Status = Expected<void>;

} // namespace jss
