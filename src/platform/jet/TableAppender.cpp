/*
 * Writes rows into one table. The constructor reads the table's column names, and the set* calls
 * stage typed values and mark their columns in a 64-bit mask. append then turns that mask into a
 * cached INSERT, binds the staged values in column order and steps it. Statements are kept per
 * distinct mask for the appender's life and finalized when it is destroyed. Column slots are
 * positions in the table_info listing.
 */
#include "platform/jet/TableAppender.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"

#include <QStringList>

#include <sqlite3.h>

#include <utility>

namespace jss::jet {

namespace {

// Doubles any quote in the name and wraps it in quotes, so a"b becomes "a""b" and names with
// spaces or keywords are taken literally.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

} // namespace

void TableAppender::StatementCloser::operator()(sqlite3_stmt *s) const
{
    sqlite3_finalize(s);
}

TableAppender::TableAppender(
    Database &database, const QString &table, qint64 every, std::function<void(qint64 rows)> progress)
    : m_database(database)
    , m_table(table)
    , m_every(every)
    , m_progress(std::move(progress))
{
    if (!database.isOpen())
        throw Error(QStringLiteral("数据库\"%1\"没有打开").arg(database.name()));
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)).toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(database.handle(), sql.constData(), static_cast<int>(sql.size()), &raw, nullptr)
        != SQLITE_OK)
        database.raiseEngineError(QString::fromUtf8(sql));
    const Statement info(raw);
    while (sqlite3_step(info.get()) == SQLITE_ROW)
        m_columns.push_back(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))));
    if (m_columns.empty())
        throw Error(QStringLiteral("找不到表\"%1\"").arg(table));
    // One bit per column marks the columns a row sets.
    if (m_columns.size() > 64)
        throw Error(QStringLiteral("表\"%1\"的字段太多").arg(table));
    // One staging slot and one UTF-8 buffer per column, reused for every row.
    m_values.resize(m_columns.size());
    m_utf8.resize(m_columns.size());
}

TableAppender::~TableAppender() = default;

int TableAppender::columnIfAny(const QString &name) const
{
    // A linear, case-insensitive scan: the first matching name wins.
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    return -1;
}

int TableAppender::column(const QString &name) const
{
    const int c = columnIfAny(name);
    if (c < 0)
        throw Error(QStringLiteral("找不到字段\"%1\"").arg(name));
    return c;
}

void TableAppender::setText(int column, const QString &value)
{
    Value &v = m_values[static_cast<size_t>(column)];
    v.kind = Value::Text;
    v.text = value;
    // column must be a slot from column or columnIfAny, so its bit lies in 0..63; the bit marks
    // this slot's value for the next append.
    m_set |= std::uint64_t(1) << column;
}

void TableAppender::setInteger(int column, qint64 value)
{
    Value &v = m_values[static_cast<size_t>(column)];
    v.kind = Value::Integer;
    v.integer = value;
    m_set |= std::uint64_t(1) << column;
}

void TableAppender::setFloat(int column, double value)
{
    Value &v = m_values[static_cast<size_t>(column)];
    v.kind = Value::Float;
    v.number = value;
    m_set |= std::uint64_t(1) << column;
}

sqlite3_stmt *TableAppender::statementFor(std::uint64_t columns)
{
    // A linear search over the masks already prepared, with one entry per distinct mask.
    for (const auto &[set, statement] : m_statements)
        if (set == columns)
            return statement.get();
    QStringList names, marks;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (columns & (std::uint64_t(1) << c)) {
            names << quotedName(m_columns[c]);
            marks << QStringLiteral("?");
        }
    // A row that set nothing inserts defaults only; otherwise the placeholders follow ascending
    // column order, as append's binding loop does.
    const QString text = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table))
        : QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
              .arg(quotedName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_database.handle(), sql.constData(), static_cast<int>(sql.size()), &raw, nullptr)
        != SQLITE_OK)
        m_database.raiseEngineError(text);
    m_statements.emplace_back(columns, Statement(raw));
    return raw;
}

void TableAppender::append()
{
    // The mask is taken and cleared before anything can raise, so a failed row does not carry its
    // columns into the next; staged values stay but are ignored until set again.
    const std::uint64_t set = std::exchange(m_set, 0);
    sqlite3_stmt *stmt = statementFor(set);
    // k is the 1-based parameter index, advanced only for set columns, to match the ? order from
    // statementFor.
    int k = 1;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!(set & (std::uint64_t(1) << c)))
            continue;
        const Value &v = m_values[c];
        switch (v.kind) {
        case Value::Integer:
            sqlite3_bind_int64(stmt, k, v.integer);
            break;
        case Value::Float:
            sqlite3_bind_double(stmt, k, v.number);
            break;
        case Value::Text: {
            // Kept until the row is stepped, so the engine need not copy it.
            QByteArray &utf8 = m_utf8[c];
            // Each column has its own buffer, so two text columns in one row cannot overwrite each
            // other's bound bytes before the step.
            utf8 = v.text.toUtf8();
            sqlite3_bind_text(stmt, k, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
            break;
        }
        }
        ++k;
    }
    const int rc = sqlite3_step(stmt);
    // Reset and clearing come before the check, so the statement is ready for reuse even when the
    // step failed and raiseEngineError raises.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        m_database.raiseEngineError(m_table);
    // Rows are counted only when a callback and a positive every are given: with every 1000 the
    // callback gets 1000, 2000 and so on, and the row that triggers it is already inserted.
    if (m_progress && m_every > 0 && ++m_rows % m_every == 0)
        m_progress(m_rows);
}

} // namespace jss::jet
