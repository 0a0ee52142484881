#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace jss::metafile {

// Little-endian reading of a record's bytes. Every read is bounds-checked: past the end it
// yields 0 and marks the reader failed, so a truncated record can never read outside its bytes.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype size() const { return m_bytes.size(); }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool failed() const { return m_failed; }
    bool has(qsizetype count) const { return count >= 0 && count <= remaining(); }

    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_bytes.size()) {
            m_failed = true;
            m_pos = m_bytes.size();
        } else {
            m_pos = pos;
        }
    }
    void skip(qsizetype count) { seek(count < 0 || !has(count) ? -1 : m_pos + count); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::int16_t i16() { return static_cast<std::int16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(take(4)); }

    // `count` bytes from the position; an empty view (and failed) when fewer are left.
    QByteArrayView bytes(qsizetype count)
    {
        if (!has(count)) {
            m_failed = true;
            m_pos = m_bytes.size();
            return {};
        }
        const QByteArrayView out = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return out;
    }
    QByteArrayView rest() const { return m_bytes.sliced(m_pos); }

private:
    std::uint64_t take(int count)
    {
        if (!has(count)) {
            m_failed = true;
            m_pos = m_bytes.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= std::uint64_t(static_cast<std::uint8_t>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += count;
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

} // namespace jss::metafile
