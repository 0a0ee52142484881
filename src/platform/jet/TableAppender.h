#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace jss::jet {

class Database;

// Appends rows to one table through prepared INSERT statements, one per set of columns a row
// sets, each prepared once: bulk writers (the report tables) pay for binding and stepping
// only, not for a statement per row and a read-back of every row as a dataset's post does.
// Columns a row does not set keep what the database gives a new row. The rows are not read
// back: a dataset over the table sees them once it is opened again.
class TableAppender
{
public:
    // Raises when the database is not open or has no such table. `progress`, when given, is
    // told the number of rows appended after every `every` rows (it may raise to stop).
    TableAppender(Database &database, const QString &table, qint64 every = 0,
        std::function<void(qint64 rows)> progress = {});
    ~TableAppender();
    TableAppender(const TableAppender &) = delete;
    TableAppender &operator=(const TableAppender &) = delete;

    // The column's slot; raises when the table has no such column (letter case does not
    // matter). `columnIfAny` gives -1 instead.
    int column(const QString &name) const;
    int columnIfAny(const QString &name) const;

    void setText(int column, const QString &value);
    void setInteger(int column, qint64 value);
    void setFloat(int column, double value);
    // Inserts a row of the columns set since the last append; raises the engine's error.
    void append();

private:
    struct Value
    {
        enum Kind : std::uint8_t { Text, Integer, Float } kind = Text;
        QString text;
        qint64 integer = 0;
        double number = 0;
    };
    struct StatementCloser
    {
        void operator()(sqlite3_stmt *s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;
    sqlite3_stmt *statementFor(std::uint64_t columns);

    Database &m_database;
    QString m_table;
    std::vector<QString> m_columns;
    std::vector<Value> m_values;
    std::vector<QByteArray> m_utf8;
    std::uint64_t m_set = 0;
    std::vector<std::pair<std::uint64_t, Statement>> m_statements;
    qint64 m_every = 0;
    qint64 m_rows = 0;
    std::function<void(qint64)> m_progress;
};

} // namespace jss::jet
