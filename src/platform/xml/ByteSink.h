#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace jss::xml {

// Appends to a QByteArray through a plain pointer. A writer puts a few bytes at a time, some
// million times for a large project, and QByteArray's own append checks sharing and capacity
// and keeps a terminating null on every call. The array is made larger ahead of the writing,
// its tail unset, and cut to what was written when the sink ends (or at finish).
class ByteSink
{
public:
    explicit ByteSink(QByteArray &out, qsizetype expected = 0)
        : m_out(out)
    {
        const qsizetype used = out.size();
        out.resize(used + std::max<qsizetype>(expected, 256));
        point(used);
    }
    ~ByteSink() { finish(); }
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;

    // Room for `n` more bytes at the end: write them, then pass their end to advance.
    char *room(qsizetype n)
    {
        if (m_end - m_p < n)
            grow(n);
        return m_p;
    }
    void advance(char *end) { m_p = end; }

    void put(char c) { *room(1) = c, ++m_p; }
    void put(const char *bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        m_p += n;
    }
    template<size_t N> void put(const char (&literal)[N]) { put(literal, qsizetype(N - 1)); }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    void fill(char c, qsizetype n)
    {
        std::memset(room(n), c, size_t(n));
        m_p += n;
    }

    // Bytes of the array before the end of the writing, what it held before included.
    qsizetype size() const { return m_p - m_out.constData(); }
    void truncate(qsizetype size) { m_p = m_out.data() + size; }

    // Cuts the array to what was written; the sink may go on writing after.
    void finish()
    {
        const qsizetype used = size();
        m_out.truncate(used);
        point(used);
    }

private:
    void point(qsizetype used)
    {
        char *begin = m_out.data();
        m_p = begin + used;
        m_end = begin + m_out.size();
    }
    void grow(qsizetype n)
    {
        const qsizetype used = size();
        m_out.resize(std::max(used + n, m_out.size() * 2));
        point(used);
    }

    QByteArray &m_out;
    char *m_p = nullptr;
    char *m_end = nullptr;
};

} // namespace jss::xml
