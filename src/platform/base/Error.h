#pragma once

#include <QString>

#include <stdexcept>

namespace jss {

// The exception every layer raises where a routine fails with a message for the user.
// The message is kept as QString (the user sees it in a "提示" box); what() gives UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace jss
