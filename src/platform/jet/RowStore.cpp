#include "platform/jet/RowStore.h"

#include "platform/util/Utils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace jss::jet {

namespace {

constexpr size_t BlockSize = 256 * 1024;

} // namespace

void RowStore::reset(int columns)
{
    m_columns = static_cast<size_t>(columns);
    m_rowids.clear();
    m_chunks.clear();
    m_blocks.clear();
    m_blockFree = 0;
    m_blockNext = nullptr;
    m_lastTexts.clear();
}

// A new chunk comes with every field NULL, and removeRow leaves the freed row NULL again.
void RowStore::appendRow(qint64 rowid)
{
    if (m_rowids.size() % RowsPerChunk == 0)
        m_chunks.push_back(std::make_unique<Cell[]>(std::max<size_t>(m_columns, 1) * RowsPerChunk));
    m_rowids.push_back(rowid);
}

void RowStore::removeRow(int row)
{
    const int last = rowCount() - 1;
    for (int r = row; r < last; ++r)
        for (size_t f = 0; f < m_columns; ++f)
            cell(r, static_cast<int>(f)) = cell(r + 1, static_cast<int>(f));
    for (size_t f = 0; f < m_columns; ++f)
        cell(last, static_cast<int>(f)) = Cell();
    m_rowids.erase(m_rowids.begin() + row);
    if (m_rowids.size() % RowsPerChunk == 0)
        m_chunks.pop_back();
}

const char *RowStore::keep(const char *bytes, size_t size)
{
    if (size == 0)
        return "";
    if (size > BlockSize / 4) {
        // A large text gets a block of its own, so the current block keeps its free space.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        std::memcpy(m_blocks.back().get(), bytes, size);
        return m_blocks.back().get();
    }
    if (size > m_blockFree) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
        m_blockNext = m_blocks.back().get();
        m_blockFree = BlockSize;
    }
    char *at = m_blockNext;
    std::memcpy(at, bytes, size);
    m_blockNext += size;
    m_blockFree -= size;
    return at;
}

void RowStore::setFromColumn(int row, int field, sqlite3_stmt *stmt, int column)
{
    Cell &c = cell(row, field);
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        c.kind = Cell::Kind::Integer;
        c.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        c.kind = Cell::Kind::Float;
        c.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        c.size = static_cast<quint32>(sqlite3_column_bytes(stmt, column));
        c.data = keep(text, c.size);
        c.kind = Cell::Kind::Text;
        break;
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        c.size = static_cast<quint32>(sqlite3_column_bytes(stmt, column));
        c.data = keep(bytes, c.size);
        c.kind = Cell::Kind::Blob;
        break;
    }
    default:
        c = Cell();
        break;
    }
}

void RowStore::set(int row, int field, const QVariant &value)
{
    Cell &c = cell(row, field);
    c = Cell();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        c.kind = Cell::Kind::Integer;
        c.integer = value.toLongLong();
        break;
    case QMetaType::Bool:
        c.kind = Cell::Kind::Integer;
        c.integer = value.toBool() ? -1 : 0;
        break;
    case QMetaType::Double:
        c.kind = Cell::Kind::Float;
        c.real = value.toDouble();
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        c.size = static_cast<quint32>(b.size());
        c.data = keep(b.constData(), c.size);
        c.kind = Cell::Kind::Blob;
        break;
    }
    default: {
        const QByteArray t = value.toString().toUtf8();
        c.size = static_cast<quint32>(t.size());
        c.data = keep(t.constData(), c.size);
        c.kind = Cell::Kind::Text;
        break;
    }
    }
}

QVariant RowStore::value(int row, int field) const
{
    const Cell &c = cell(row, field);
    switch (c.kind) {
    case Cell::Kind::Integer:
        return QVariant(static_cast<qlonglong>(c.integer));
    case Cell::Kind::Float:
        return QVariant(c.real);
    case Cell::Kind::Text:
        return QVariant(QString::fromUtf8(c.data, static_cast<qsizetype>(c.size)));
    case Cell::Kind::Blob:
        return QVariant(QByteArray(c.data, static_cast<qsizetype>(c.size)));
    case Cell::Kind::Null:
        break;
    }
    return {};
}

QString RowStore::text(int row, int field) const
{
    const Cell &c = cell(row, field);
    switch (c.kind) {
    case Cell::Kind::Integer:
        return QString::number(c.integer);
    case Cell::Kind::Float:
        return FloatToText(c.real);
    case Cell::Kind::Text:
    case Cell::Kind::Blob: {
        const QByteArrayView bytes(c.data, static_cast<qsizetype>(c.size));
        if (m_lastTexts.size() != m_columns)
            m_lastTexts.resize(m_columns);
        LastText &last = m_lastTexts[static_cast<size_t>(field)];
        if (last.bytes.data() == nullptr || last.bytes != bytes) {
            last.bytes = bytes;
            last.text = QString::fromUtf8(bytes);
        }
        return last.text;
    }
    case Cell::Kind::Null:
        break;
    }
    return {};
}

} // namespace jss::jet
