/*
 * Runs a Jet statement on SQLite through the Database's translator, loads every result row into a
 * RowStore, moves a cursor over those rows and writes edits, inserts and deletes back to the base
 * table by row id. open() asks for the row id as an extra first column and falls back to a plain
 * read when that cannot be prepared. edit() or append() fill m_buffer, setCell() records which
 * fields changed in m_changed, and post() writes only those columns, then copies the buffer into
 * the row and rereads it from the engine. The query registers itself with its Database on
 * construction and unregisters on destruction unless the Database has detached it.
 */
#include "platform/jet/Query.h"

#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/util/Utils.h"

#include <sqlite3.h>

#include <memory>

namespace jss::jet {

namespace {

// The translator returns the row id under this name as the first column; open() skips that column
// whenever the translation reports a base table.
const QString rowidColumn = QStringLiteral("jss_rowid__");

struct StatementCloser
{
    // Finalizing in the deleter releases the statement on every early return and on every raised
    // error.
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Returns an empty Statement instead of raising, so open() can retry without the row id; callers
// report failures through raiseEngineError. The byte length is passed, so no terminating NUL is
// needed.
Statement prepare(Database &db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr)
        != SQLITE_OK)
        return Statement();
    return Statement(stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray holding them ends with its
// case. An invalid QVariant binds NULL; any type not listed, such as a QString or a date, binds as
// its toString() text.
void bindValue(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(stmt, i);
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
    case QMetaType::Bool:
        // True is stored as -1, as Jet stores it, and false as 0.
        sqlite3_bind_int64(stmt, i, v.toBool() ? -1 : 0);
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Inner double quotes are doubled, so a"b becomes "a""b".
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

} // namespace

Query::Query(Database &database, QString name)
    : m_database(&database)
    , m_name(std::move(name))
{
    // Registration lets the Database detach this query; detachFromDatabase() then clears
    // m_database, so the destructor skips removal.
    database.addQuery(this);
}

Query::~Query()
{
    if (m_database)
        m_database->removeQuery(this);
}

void Query::setSql(const QString &sql)
{
    // Replaces every earlier line.
    m_sql = QStringList { sql };
}

void Query::addSqlLine(const QString &line)
{
    m_sql.append(line);
}

void Query::open()
{
    (void)open(0, {});
}

// An open query returns true without reading again; close() it first to reload.
bool Query::open(int every, const std::function<bool(int rows)> &step)
{
    if (isOpen())
        return true;
    if (!m_database)
        throw Error(QStringLiteral("查询\"%1\"没有数据库").arg(m_name));
    m_database->open();
    const QString text = sql();
    // The first attempt asks for the row id so that the rows can be written back.
    TranslatedSql t = m_database->translate(text, rowidColumn);
    Statement stmt = prepare(*m_database, t.sql);
    // Retries only when the translation said the statement was updatable; any other failure goes
    // straight to the engine error.
    if (!stmt && !t.baseTable.isEmpty()) {
        // A view or a table without row ids: readable, not updatable.
        t = m_database->translate(text);
        stmt = prepare(*m_database, t.sql);
    }
    if (!stmt)
        m_database->raiseEngineError(text);
    // With a base table, column 0 is the row id and is kept apart from the fields.
    const int skip = t.baseTable.isEmpty() ? 0 : 1;
    const int n = sqlite3_column_count(stmt.get());
    std::vector<Column> columns;
    for (int i = skip; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
        // SQLite gives no origin for an expression column, which leaves it empty; setCell()
        // refuses such columns and reloadRow() never fills them.
        c.origin = QString::fromUtf8(sqlite3_column_origin_name(stmt.get(), i));
        c.type = columnTypeOf(sqlite3_column_decltype(stmt.get(), i));
        columns.push_back(std::move(c));
    }
    RowStore rows;
    rows.reset(static_cast<int>(columns.size()));
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const int row = rows.rowCount();
        // A row that is not updatable stores row id 0.
        rows.appendRow(skip ? sqlite3_column_int64(stmt.get(), 0) : 0);
        for (int i = skip; i < n; ++i)
            rows.setFromColumn(row, i - skip, stmt.get(), i);
        // With every = 100, step sees 100, 200, and so on. A false answer returns before any
        // member changes, so the query stays closed and the rows read so far are dropped.
        if (step && every > 0 && (row + 1) % every == 0 && !step(row + 1))
            return false;
    }
    if (rc != SQLITE_DONE)
        m_database->raiseEngineError(text);
    // Members change only after every row has been read, so a failed read leaves the query as it
    // was.
    m_baseTable = t.baseTable;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_state = State::Browse;
    first();
    return true;
}

void Query::close()
{
    m_state = State::Inactive;
    m_rows.reset(0);
    m_columns.clear();
    m_baseTable.clear();
    m_buffer.clear();
    m_changed.clear();
    m_current = -1;
    m_eof = m_bof = true;
}

RowStore Query::closeTakingRows()
{
    RowStore rows = std::move(m_rows);
    close();
    return rows;
}

void Query::first()
{
    // On no rows the current row is -1 and eof() is already true.
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_bof = true;
}

void Query::last()
{
    // On no rows the current row becomes -1.
    m_current = m_rows.rowCount() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

void Query::next()
{
    // Stepping past the last row sets eof() but keeps that row current.
    if (m_current + 1 < m_rows.rowCount()) {
        ++m_current;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    if (m_current > 0) {
        --m_current;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Query::setCurrentRow(int row)
{
    // A row out of range is ignored without an error.
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_current = row;
    m_eof = m_bof = false;
}

int Query::fieldIndex(const QString &name) const
{
    // When names repeat, the first match wins.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Field Query::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("找不到字段\"%1\"").arg(name));
    return Field(this, i);
}

QVariant Query::value(int row, int field) const
{
    // Out of range gives an invalid QVariant rather than an error.
    if (row < 0 || row >= m_rows.rowCount() || field < 0 || field >= fieldCount())
        return {};
    return m_rows.value(row, field);
}

void Query::requireActiveRow() const
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("数据集\"%1\"没有打开").arg(m_name));
    if (m_current < 0)
        throw Error(QStringLiteral("数据集\"%1\"没有记录").arg(m_name));
}

void Query::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("数据集\"%1\"不在编辑或添加状态").arg(m_name));
}

QVariant Query::cell(int index) const
{
    // While editing, reads see the pending buffer values, not the loaded row.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[static_cast<size_t>(index)];
    requireActiveRow();
    return m_rows.value(m_current, index);
}

std::optional<QString> Query::loadedText(int index) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return std::nullopt;
    requireActiveRow();
    return m_rows.text(m_current, index);
}

void Query::setCell(int index, QVariant value)
{
    requireEditing();
    if (m_columns[static_cast<size_t>(index)].origin.isEmpty())
        throw Error(QStringLiteral("字段\"%1\"不能修改").arg(m_columns[static_cast<size_t>(index)].name));
    m_buffer[static_cast<size_t>(index)] = std::move(value);
    m_changed.insert(index);
}

void Query::edit()
{
    requireActiveRow();
    if (!isUpdatable())
        throw Error(QStringLiteral("数据集\"%1\"不能修改").arg(m_name));
    // A second edit() keeps the pending changes.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer.push_back(m_rows.value(m_current, f));
    m_changed.clear();
    m_state = State::Edit;
}

void Query::append()
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("数据集\"%1\"没有打开").arg(m_name));
    if (!isUpdatable())
        throw Error(QStringLiteral("数据集\"%1\"不能添加记录").arg(m_name));
    // A pending edit or insert is posted first; if posting raises, the state stays as it was.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Every field starts NULL, and only fields set through setCell are written, so the others take
    // the table's defaults.
    m_buffer.assign(m_columns.size(), QVariant());
    m_changed.clear();
    m_state = State::Insert;
}

void Query::cancel()
{
    // In Inactive or Browse the state is kept; only the buffer is cleared.
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

// Rereads the stored row so that defaults, counter values and conversions made by the engine
// replace the buffer's copies. Columns match by origin, so two fields from one column both update.
// If the row is gone, the buffer values stay.
void Query::reloadRow(int row)
{
    Statement stmt = prepare(*m_database, QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(m_baseTable));
    if (!stmt)
        m_database->raiseEngineError(m_baseTable);
    sqlite3_bind_int64(stmt.get(), 1, m_rows.rowid(row));
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return;
    const int n = sqlite3_column_count(stmt.get());
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].origin.compare(name, Qt::CaseInsensitive) == 0)
                m_rows.setFromColumn(row, static_cast<int>(c), stmt.get(), i);
    }
}

void Query::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // std::set keeps indexes ascending, so the names and the bound values below stay in the same
    // order.
    std::vector<int> changed(m_changed.begin(), m_changed.end());
    QStringList names;
    for (int i : changed)
        names << quotedName(m_columns[static_cast<size_t>(i)].origin);
    QString sql;
    if (m_state == State::Edit) {
        // Posting an edit with nothing changed runs no statement.
        if (changed.empty()) {
            cancel();
            return;
        }
        for (QString &n : names)
            n += QStringLiteral("=?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(m_baseTable, names.join(QLatin1Char(',')));
    } else if (changed.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_baseTable);
    } else {
        QStringList marks;
        for (size_t k = 0; k < changed.size(); ++k)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                  .arg(m_baseTable, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    Statement stmt = prepare(*m_database, sql);
    if (!stmt)
        m_database->raiseEngineError(sql);
    int k = 1;
    for (int i : changed)
        bindValue(stmt.get(), k++, m_buffer[static_cast<size_t>(i)]);
    // The row id fills the placeholder after the k - 1 changed values.
    if (m_state == State::Edit)
        sqlite3_bind_int64(stmt.get(), k, m_rows.rowid(m_current));
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        m_database->raiseEngineError(sql);
    // Another connection deleted the row since it was loaded: nothing was written, and saying
    // so is the only honest outcome. The edit stays open so the caller can cancel it.
    if (m_state == State::Edit && sqlite3_changes(m_database->handle()) == 0)
        throw Error(QStringLiteral("要修改的记录已被其他用户删除，修改没有保存。"));
    // The new row goes at the end whatever row was current, and becomes current.
    if (m_state == State::Insert) {
        m_rows.appendRow(sqlite3_last_insert_rowid(m_database->handle()));
        m_current = m_rows.rowCount() - 1;
        m_eof = m_bof = false;
    }
    // The whole buffer is copied first; reloadRow then overwrites it with what the engine stored.
    for (int f = 0; f < fieldCount(); ++f)
        m_rows.set(m_current, f, m_buffer[static_cast<size_t>(f)]);
    reloadRow(m_current);
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void Query::remove()
{
    // Any pending edit or insert is discarded before deleting.
    cancel();
    requireActiveRow();
    if (!isUpdatable())
        throw Error(QStringLiteral("数据集\"%1\"不能删除记录").arg(m_name));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_baseTable);
    Statement stmt = prepare(*m_database, sql);
    if (!stmt)
        m_database->raiseEngineError(sql);
    sqlite3_bind_int64(stmt.get(), 1, m_rows.rowid(m_current));
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        m_database->raiseEngineError(sql);
    m_rows.removeRow(m_current);
    // After deleting the last row the new last row becomes current, or -1 when none remain;
    // otherwise the index now points at the following row.
    if (m_current >= m_rows.rowCount())
        m_current = m_rows.rowCount() - 1;
    m_eof = m_rows.empty();
}

bool Query::locate(const QString &fieldName, const QString &value)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw Error(QStringLiteral("找不到字段\"%1\"").arg(fieldName));
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QVariant v = m_rows.value(r, index);
        // A double is compared in the text form FloatToText gives it.
        const QString text = v.typeId() == QMetaType::Double ? FloatToText(v.toDouble()) : v.toString();
        if (text.compare(value, Qt::CaseInsensitive) == 0) {
            // Moving discards any pending edit or insert.
            cancel();
            m_current = r;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

} // namespace jss::jet
