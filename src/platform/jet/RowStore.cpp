/*
 * Keeps a result's rows as 8-byte cells in fixed chunks of rows, and copies the bytes of texts,
 * blobs and wide integers into append-only blocks that the cell refers to. Writers (appendRow,
 * set, setFromColumn) fill cells, and keep packs a length-prefixed copy and returns a block index
 * and offset. Readers (value, text) decode the tag and follow that reference back through bytesOf.
 * m_writingRow ties each block to the last row that wrote into it, so releaseRowsBefore can free
 * the chunks and blocks that only earlier rows use.
 */
#include "platform/jet/RowStore.h"

#include "platform/util/Utils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace jss::jet {

namespace {

// Blocks are 256 KiB, so an offset fits the low 18 bits of a reference and the block index takes
// the other 30 bits of the 48-bit payload.
constexpr size_t BlockSize = 256 * 1024;
constexpr int OffsetBits = 18; // an offset within a block
static_assert(size_t { 1 } << OffsetBits == BlockSize);
// The low 48 bits of a cell: the payload beneath the 16-bit tag.
constexpr quint64 PayloadMask = (quint64 { 1 } << 48) - 1;

// The top 16 bits of a cell that is not a double. A double with these bits would be a NaN;
// every NaN is kept as the one quiet NaN below them.
enum Tag : quint64 {
    TagInteger = 0xFFF9, // a 48-bit integer in place
    TagLargeInteger = 0xFFFA, // 8 bytes in the blocks
    TagText = 0xFFFB,
    TagBlob = 0xFFFC,
    TagNull = 0xFFFF,
};
// Any tag at or above this marks a non-double; smaller top bits belong to a double.
constexpr quint64 FirstTag = TagInteger;
// Integers in [-2^47, 2^47) fit the 48-bit payload as two's complement, so 2^47 - 1 stays in place
// and 2^47 goes to the blocks as TagLargeInteger.
constexpr qint64 InPlaceLimit = qint64 { 1 } << 47;

quint64 tagOf(quint64 bits)
{
    return bits >> 48;
}

bool isDouble(quint64 bits)
{
    return tagOf(bits) < FirstTag;
}

quint64 tagged(quint64 tag, quint64 payload)
{
    return tag << 48 | (payload & PayloadMask);
}

double toDouble(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Example: -1 is stored with the payload 0xFFFF'FFFF'FFFF; shifting left 16 and then
// arithmetically right 16 gives -1 again.
qint64 inPlaceInteger(quint64 bits)
{
    // The 48 bits back to 64, the sign spread over the top.
    return static_cast<qint64>(bits << 16) >> 16;
}

} // namespace

// Drops every row, chunk and block; the next keep starts a fresh block because m_blockFree is
// zero.
void RowStore::reset(int columns)
{
    m_columns = static_cast<size_t>(columns);
    m_rowids.clear();
    m_chunks.clear();
    m_blocks.clear();
    m_blockLastRow.clear();
    m_writingRow = 0;
    m_blockFree = 0;
    m_blockNext = nullptr;
    m_blockIndex = 0;
    m_lastTexts.clear();
}

// A new chunk comes with every field NULL, and removeRow leaves the freed row NULL again.
void RowStore::appendRow(qint64 rowid)
{
    // A chunk is added each time the count reaches a multiple of RowsPerChunk (rows 0, 1024,
    // 2048…); at least one column's width is allocated, so a zero-column store still has a chunk
    // to index.
    if (m_rowids.size() % RowsPerChunk == 0)
        m_chunks.push_back(std::make_unique<Cell[]>(std::max<size_t>(m_columns, 1) * RowsPerChunk));
    m_rowids.push_back(rowid);
}

void RowStore::removeRow(int row)
{
    // Shifts each later row up by one, field by field, then clears the old last row; the removed
    // row's bytes are not freed from the blocks here.
    const int last = rowCount() - 1;
    for (int r = row; r < last; ++r)
        for (size_t f = 0; f < m_columns; ++f)
            cell(r, static_cast<int>(f)) = cell(r + 1, static_cast<int>(f));
    for (size_t f = 0; f < m_columns; ++f)
        cell(last, static_cast<int>(f)) = Cell();
    m_rowids.erase(m_rowids.begin() + row);
    // When the count falls to a multiple of RowsPerChunk, the last chunk holds no rows: 1025 rows
    // become 1024, and the second chunk goes.
    if (m_rowids.size() % RowsPerChunk == 0)
        m_chunks.pop_back();
}

void RowStore::releaseRowsBefore(int row)
{
    // Only whole chunks below row are freed: row 2500 frees chunks 0 and 1 (rows 0 to 2047), row
    // 1000 frees nothing, and a negative row counts as 0.
    const size_t chunks = std::min(static_cast<size_t>(std::max(row, 0)) / RowsPerChunk, m_chunks.size());
    for (size_t c = 0; c < chunks; ++c)
        m_chunks[c].reset();
    // A block goes when no row still held wrote into it.
    const int firstKept = static_cast<int>(chunks * RowsPerChunk);
    // The block being filled is kept even when its last row is older, since m_blockNext still
    // points into it and later keeps write there.
    for (size_t b = 0; b < m_blocks.size(); ++b)
        if (m_blocks[b] && b != m_blockIndex && m_blockLastRow[b] < firstKept)
            m_blocks[b].reset();
    // The last texts read may lie in the freed blocks.
    m_lastTexts.clear();
}

quint64 RowStore::keep(const char *bytes, size_t size)
{
    // The length first, seven bits a byte: most texts are short.
    char length[10];
    size_t lengthSize = 0;
    // Example: a size of 300 gives the bytes 0xAC 0x02, low seven bits first with the high bit set
    // while more follow, so need is 302.
    for (size_t n = size;; n >>= 7) {
        length[lengthSize++] = static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
        if (n <= 0x7F)
            break;
    }
    const size_t need = lengthSize + size;
    char *at;
    quint64 ref;
    // The threshold is 65,536 bytes; such a text's reference has offset 0 in its own exactly sized
    // block.
    if (need > BlockSize / 4) {
        // A large text gets a block of its own, so the current block keeps its free space.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(need));
        m_blockLastRow.push_back(m_writingRow);
        at = m_blocks.back().get();
        ref = static_cast<quint64>(m_blocks.size() - 1) << OffsetBits;
    } else {
        // A text that does not fit the rest of the current block starts a new one, and the old
        // block's unused tail stays empty.
        if (need > m_blockFree) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
            m_blockLastRow.push_back(m_writingRow);
            m_blockNext = m_blocks.back().get();
            m_blockFree = BlockSize;
            m_blockIndex = m_blocks.size() - 1;
        }
        at = m_blockNext;
        // Keeps the latest writer row, so releaseRowsBefore keeps this block while that row is
        // held.
        m_blockLastRow[m_blockIndex] = std::max(m_blockLastRow[m_blockIndex], m_writingRow);
        // Large texts may have come after the block being filled.
        ref = static_cast<quint64>(m_blockIndex) << OffsetBits | (BlockSize - m_blockFree);
        // Example: block 3 with 1000 bytes used gives the reference 3 << 18 | 1000 = 787,432.
        m_blockNext += need;
        m_blockFree -= need;
    }
    std::memcpy(at, length, lengthSize);
    // The copy is skipped for zero bytes, where bytes may be null; the single length byte 0 still
    // stores an empty value.
    if (size > 0)
        std::memcpy(at + lengthSize, bytes, size);
    return ref;
}

// Wide integers were stored as their 8 native bytes through setText, so they are copied back out
// of the view that bytesOf returns.
qint64 RowStore::integerOf(quint64 bits) const
{
    if (tagOf(bits) == TagInteger)
        return inPlaceInteger(bits);
    qint64 v;
    std::memcpy(&v, bytesOf(bits).data(), sizeof v);
    return v;
}

QByteArrayView RowStore::bytesOf(quint64 ref) const
{
    // The payload's top 30 bits pick the block and its low 18 bits the offset; the length is read
    // low group first, so 0xAC 0x02 gives 44 + 2 × 128 = 300.
    const quint64 payload = ref & PayloadMask;
    const char *at = m_blocks[static_cast<size_t>(payload >> OffsetBits)].get()
        + (payload & ((quint64 { 1 } << OffsetBits) - 1));
    size_t size = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*at++);
        size |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    // The view points into the block, and stays valid until reset or releaseRowsBefore frees that
    // block.
    return QByteArrayView(at, static_cast<qsizetype>(size));
}

void RowStore::setText(Cell &c, quint64 tag, const char *bytes, size_t size)
{
    c.bits = tagged(tag, keep(bytes, size));
}

void RowStore::setInteger(Cell &c, qint64 value)
{
    if (value >= -InPlaceLimit && value < InPlaceLimit) {
        c.bits = tagged(TagInteger, static_cast<quint64>(value));
        return;
    }
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    setText(c, TagLargeInteger, bytes, sizeof bytes);
}

void RowStore::setFloat(Cell &c, double value)
{
    // Any NaN becomes the standard quiet NaN, whose top 16 bits stay below FirstTag; another NaN's
    // bits could match a tag and read back as text or NULL.
    if (std::isnan(value))
        value = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&c.bits, &value, sizeof value);
    // The one NaN kept must not read as a tag.
    Q_ASSERT(isDouble(c.bits));
}

void RowStore::setFromColumn(int row, int field, sqlite3_stmt *stmt, int column)
{
    // keep records this row against any block that this field fills.
    m_writingRow = row;
    Cell &c = cell(row, field);
    // The column's value once, then read through it: every column call looks the column up again.
    sqlite3_value *v = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        setInteger(c, sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        setFloat(c, sqlite3_value_double(v));
        break;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        setText(c, TagText, text, static_cast<size_t>(sqlite3_value_bytes(v)));
        break;
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(v));
        setText(c, TagBlob, bytes, static_cast<size_t>(sqlite3_value_bytes(v)));
        break;
    }
    // SQLITE_NULL and any other type leave the field NULL.
    default:
        c = Cell();
        break;
    }
}

void RowStore::set(int row, int field, const QVariant &value)
{
    // Never lowers m_writingRow, so editing an earlier row cannot make a block look free while
    // later rows still use it.
    m_writingRow = std::max(m_writingRow, row);
    Cell &c = cell(row, field);
    // Cleared first, so an invalid QVariant stays NULL.
    c = Cell();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        setInteger(c, value.toLongLong());
        break;
    case QMetaType::Bool:
        // true is stored as -1 and false as 0.
        setInteger(c, value.toBool() ? -1 : 0);
        break;
    case QMetaType::Double:
        setFloat(c, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        setText(c, TagBlob, b.constData(), static_cast<size_t>(b.size()));
        break;
    }
    // Any other type is stored as its string form in UTF-8, and reads back as text rather than as
    // its own type.
    default: {
        const QByteArray t = value.toString().toUtf8();
        setText(c, TagText, t.constData(), static_cast<size_t>(t.size()));
        break;
    }
    }
}

QVariant RowStore::value(int row, int field) const
{
    const quint64 bits = cell(row, field).bits;
    // Doubles are tested first, since any top bits below FirstTag belong to a double.
    if (isDouble(bits))
        return QVariant(toDouble(bits));
    switch (tagOf(bits)) {
    case TagInteger:
    case TagLargeInteger:
        return QVariant(static_cast<qlonglong>(integerOf(bits)));
    case TagText:
        return QVariant(QString::fromUtf8(bytesOf(bits)));
    case TagBlob:
        return QVariant(bytesOf(bits).toByteArray());
    // TagNull and any unused tag value read as an invalid QVariant.
    default:
        break;
    }
    return {};
}

QString RowStore::text(int row, int field) const
{
    const quint64 bits = cell(row, field).bits;
    // Numbers are formatted on every call; only texts and blobs go through the per-field cache.
    if (isDouble(bits))
        return FloatToText(toDouble(bits));
    switch (tagOf(bits)) {
    case TagInteger:
    case TagLargeInteger:
        return QString::number(integerOf(bits));
    case TagText:
    case TagBlob: {
        const QByteArrayView bytes = bytesOf(bits);
        // The cache gets one entry per column on first use and is kept across rows until
        // releaseRowsBefore clears it.
        if (m_lastTexts.size() != m_columns)
            m_lastTexts.resize(m_columns);
        LastText &last = m_lastTexts[static_cast<size_t>(field)];
        // Views compare by content, so equal bytes from another row also count as a repeat and get
        // the QString made for the first.
        if (last.bytes.data() == nullptr || last.bytes != bytes) {
            last.bytes = bytes;
            last.text = QString::fromUtf8(bytes);
        }
        return last.text;
    }
    default:
        break;
    }
    return {};
}

} // namespace jss::jet
