#pragma once

#include <QIODevice>

#include <algorithm>

namespace jss::test {

// Accepts `room` bytes, then refuses every write, like a full disk: proves that a write error
// surfaces as an error and never as a half-written file.
class FailDevice : public QIODevice
{
public:
    explicit FailDevice(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        if (m_room <= 0)
            return -1;
        const qint64 n = std::min(len, m_room);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

} // namespace jss::test
