#pragma once

#include "platform/jet/Field.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/RowStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace jss::jet {

class Database;

// A statement's rows, loaded when it opens. Single-table selects are updatable: each row
// carries its row id, so edit, append, post and delete write straight to the table, and
// appended rows take their counter values from the engine. Moving follows the usual dataset
// rules: next() past the last row and last() set eof(); first() clears it when there are rows.
class Query
{
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Database &database, QString name = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const QString &name() const { return m_name; }
    Database *database() const { return m_database; }

    // Statement text as lines; changing it closes nothing (set it while closed).
    void setSql(const QString &sql);
    void addSqlLine(const QString &line);
    void clearSql() { m_sql.clear(); }
    QString sql() const { return m_sql.join(QLatin1Char('\n')); }

    void open();
    // The same, handing the rows read so far to `step` after every `every` rows (a large
    // statement lets the window paint meanwhile). When `step` says false the reading stops and
    // the query stays closed; returns whether it opened.
    bool open(int every, const std::function<bool(int rows)> &step);
    void close();
    // Closes and hands over the rows, so that a large result can be freed elsewhere.
    RowStore closeTakingRows();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isUpdatable() const { return !m_baseTable.isEmpty(); }
    // The table an updatable statement reads; empty for others.
    const QString &baseTable() const { return m_baseTable; }

    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    int recordCount() const { return m_rows.rowCount(); }
    // For a reader that passes through the rows once: the rows before `row` read as NULL from
    // now on, and their memory is free. Opening the query again reads every row.
    void releaseRowsBefore(int row) { m_rows.releaseRowsBefore(row); }
    int currentRow() const { return m_current; }
    // Makes `row` current (a node selected in a data-bound tree).
    void setCurrentRow(int row);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    const QString &fieldName(int index) const { return m_columns.at(static_cast<size_t>(index)).name; }
    // -1 when the statement has no such column (letter case does not matter).
    int fieldIndex(const QString &name) const;
    // Raises when there is no such column.
    Field fieldByName(const QString &name);
    QVariant value(int row, int field) const;

    void edit();
    void append();
    void post();
    void cancel();
    // Deletes the current row; the row after it becomes current.
    void remove();

    // Makes the first row whose field equals `value` (as text, without regard to case) current.
    bool locate(const QString &fieldName, const QString &value);

private:
    friend class Field;
    friend class Database;
    struct Column
    {
        QString name;
        QString origin; // column of the base table, empty for expressions
        ColumnType type = ColumnType::Unknown;
    };
    void requireActiveRow() const;
    void requireEditing() const;
    QVariant cell(int index) const;
    // The current row's field as text, read straight from the loaded row; null when the row is
    // being edited or appended (its values are then QVariants).
    std::optional<QString> loadedText(int index) const;
    void setCell(int index, QVariant value);
    void reloadRow(int row);
    void detachFromDatabase()
    {
        m_database = nullptr;
        m_state = State::Inactive;
        m_rows.reset(0);
    }

    Database *m_database;
    QString m_name;
    QStringList m_sql;
    State m_state = State::Inactive;
    QString m_baseTable;
    std::vector<Column> m_columns;
    RowStore m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<QVariant> m_buffer;
    std::set<int> m_changed;
};

} // namespace jss::jet
