#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace jss::jet {

// The rows a dataset loaded, kept the way the engine gives them: numbers in place, texts and
// bytes as UTF-8 in large blocks. A library of 100,000 rows is then held once, compactly, and a
// field becomes a QVariant only when it is read (a grid fill reads each one once).
class RowStore
{
public:
    RowStore() = default;
    RowStore(RowStore &&other) noexcept { *this = std::move(other); }
    RowStore &operator=(RowStore &&other) noexcept
    {
        m_columns = other.m_columns;
        m_rowids = std::move(other.m_rowids);
        m_chunks = std::move(other.m_chunks);
        m_blocks = std::move(other.m_blocks);
        m_blockLastRow = std::move(other.m_blockLastRow);
        m_writingRow = std::exchange(other.m_writingRow, 0);
        m_blockFree = std::exchange(other.m_blockFree, 0);
        m_blockNext = std::exchange(other.m_blockNext, nullptr);
        m_blockIndex = std::exchange(other.m_blockIndex, 0);
        m_lastTexts = std::move(other.m_lastTexts);
        return *this;
    }

    // Empties the store for rows of `columns` fields.
    void reset(int columns);
    int rowCount() const { return static_cast<int>(m_rowids.size()); }
    bool empty() const { return m_rowids.empty(); }
    qint64 rowid(int row) const { return m_rowids[static_cast<size_t>(row)]; }

    // A row of NULL fields at the end.
    void appendRow(qint64 rowid);
    void removeRow(int row);
    // Frees the fields of the rows before `row` (whole chunks of them) and the texts only they
    // hold, for a reader that passes through the rows once and never looks back. Those rows
    // then read as NULL; the row count and the row ids stay.
    void releaseRowsBefore(int row);
    // The field from the result column `column` of the statement's current row.
    void setFromColumn(int row, int field, sqlite3_stmt *stmt, int column);
    void set(int row, int field, const QVariant &value);
    // NULL is an invalid QVariant; integers read as qlonglong, floats as double, texts as QString,
    // bytes as QByteArray.
    QVariant value(int row, int field) const;
    // The field as text without a QVariant between: "" for NULL, floats in the FloatToText form,
    // bytes read as UTF-8.
    QString text(int row, int field) const;

private:
    // A field in eight bytes: a double as it is, anything else in the bits of a NaN that no
    // double takes once NaNs are made one. The top 16 bits tell which; the low 48 hold an
    // integer that fits there, or where the bytes of a text, a blob or a larger integer lie in
    // the blocks. A report's 270,000 rows of 16 fields are then half as large as with a tag
    // beside each value.
    struct Cell
    {
        quint64 bits = NullBits;
        static constexpr quint64 NullBits = 0xFFFF'0000'0000'0000ULL;
    };
    static_assert(sizeof(Cell) == 8);

    // Fields live in chunks of a fixed number of rows: a growing result is never copied to a
    // larger array, so it is never held twice, not even for a moment.
    static constexpr size_t RowsPerChunk = 1024;
    Cell &cell(int row, int field)
    {
        const auto r = static_cast<size_t>(row);
        std::unique_ptr<Cell[]> &chunk = m_chunks[r / RowsPerChunk];
        if (!chunk) // released: a field written again starts from NULL
            chunk = std::make_unique<Cell[]>(std::max<size_t>(m_columns, 1) * RowsPerChunk);
        return chunk[(r % RowsPerChunk) * m_columns + static_cast<size_t>(field)];
    }
    const Cell &cell(int row, int field) const
    {
        static const Cell null;
        const auto r = static_cast<size_t>(row);
        const std::unique_ptr<Cell[]> &chunk = m_chunks[r / RowsPerChunk];
        return chunk ? chunk[(r % RowsPerChunk) * m_columns + static_cast<size_t>(field)] : null;
    }
    // The bytes a cell refers to, read back.
    QByteArrayView bytesOf(quint64 ref) const;
    // The integer of a cell tagged as one, in place or in the blocks.
    qint64 integerOf(quint64 bits) const;
    // A stable copy of the bytes, its length before it: blocks never move once made. Returns
    // where it lies, in the 48 bits a cell holds.
    quint64 keep(const char *bytes, size_t size);
    void setText(Cell &c, quint64 tag, const char *bytes, size_t size);
    void setInteger(Cell &c, qint64 value);
    static void setFloat(Cell &c, double value);

    size_t m_columns = 0;
    std::vector<qint64> m_rowids;
    std::vector<std::unique_ptr<Cell[]>> m_chunks;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockFree = 0;
    char *m_blockNext = nullptr;
    size_t m_blockIndex = 0; // of the block being filled
    std::vector<int> m_blockLastRow; // the last row that wrote into each block
    int m_writingRow = 0;

    // The last text read from each field: a column repeats its values (a unit, a date, a flag)
    // row after row, and a repeat shares the text made for the first.
    struct LastText
    {
        QByteArrayView bytes;
        QString text;
    };
    mutable std::vector<LastText> m_lastTexts;
};

} // namespace jss::jet
