#pragma once

#include <QBuffer>
#include <QIODevice>

namespace jss {

// Default ceiling of DecompressStream: no stored stream of the program comes near it, and a
// crafted one cannot exhaust memory or disk.
inline constexpr qint64 defaultInflateLimit = 64LL * 1024 * 1024;

// Copies the whole of `source` (rewound first) to `memory` at its position, then rewinds `memory`.
void CopyToMemoryStream(QIODevice &source, QBuffer &memory);

// Appends the zlib stream (RFC 1950, level 9) of `source`'s content from its position to `destination`.
// Raises jss::Error when reading or writing fails.
void CompressStream(QIODevice &source, QIODevice &destination);

// The zlib stream (level 9) of `data`, made in memory. Raises jss::Error as CompressStream does.
QByteArray CompressBytes(const QByteArray &data);

// Inflates the zlib stream starting at `source`'s position and appends it to `destination`.
// Raises jss::Error for damaged or truncated data and when the output would pass `limit` bytes.
void DecompressStream(QIODevice &source, QIODevice &destination, qint64 limit = defaultInflateLimit);

} // namespace jss
