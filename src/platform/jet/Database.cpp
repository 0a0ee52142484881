/*
 * Wraps one SQLite connection that stands in for a Jet database. open() resolves the stored path,
 * refuses missing, non-regular and Jet files, tries read-write and then read-only, and reads the
 * schema under the busy timeout before registering the LIKE and collation functions. translate()
 * passes Jet SQL to translateJetSql with callbacks that attach other files on demand and report
 * column types. Attached files are keyed by canonical path with a stat stamp, so a file replaced
 * on disk is attached afresh. Failures become jss::Error with a message chosen from SQLite's
 * primary result code. Queries register with the database; close() closes them and drops all
 * attachments.
 */
#include "platform/jet/Database.h"

#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/fs/RegularFile.h"
#include "platform/jet/GbkCollation.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>

namespace jss::jet {

// An absolute stored path that does not exist as given is resolved again below "/" through
// fs::resolve. When neither form exists, the converted path is returned so callers report that
// one.
QString existingDatabasePath(const QString &path)
{
    QString p = fs::fromStoredPath(path);
    if (fs::fileExists(p))
        return p;
    if (p.startsWith(QLatin1Char('/'))) {
        const QString resolved = QDir::cleanPath(fs::resolve(QStringLiteral("/"), p.mid(1)));
        if (fs::fileExists(resolved))
            return resolved;
    }
    return p;
}

namespace {

// A URI with mode=rw: SQLite then refuses a missing file instead of creating it.
QByteArray uriFor(const QString &path, bool readOnly)
{
    // Slashes stay literal, while spaces, '?', '#' and '%' are percent-encoded so they are not
    // read as URI syntax. Example: "/a b/c.db" read-write gives "file:/a%20b/c.db?mode=rw".
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(absolute, "/")
        + (readOnly ? QByteArrayLiteral("?mode=ro") : QByteArrayLiteral("?mode=rw"));
}

QString engineMessage(sqlite3 *db)
{
    // sqlite3_open_v2 leaves the handle null only when it could not allocate one.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The engine's failure said to the user: which database, what went wrong and what to do, the
// engine's own text after it. The statement stays out: it means nothing to an estimator.
QString engineFailure(sqlite3 *db, const QString &path)
{
    QString what;
    // Masking with 0xFF reduces an extended code to its primary one, so SQLITE_IOERR_WRITE is
    // handled as SQLITE_IOERR. With no handle, the out-of-memory case is chosen.
    switch (db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM) {
    case SQLITE_FULL:
        what = QStringLiteral("磁盘已满，修改没有保存，请清理磁盘空间后再试");
        break;
    case SQLITE_READONLY:
        what = QStringLiteral("数据库文件是只读的，修改没有保存，请检查文件和文件夹的写入权限");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what = QStringLiteral("数据库文件已损坏，请换用备份的数据库文件");
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        what = QStringLiteral("无法打开数据库文件，请检查文件是否存在以及文件夹的权限");
        break;
    case SQLITE_IOERR:
        what = QStringLiteral("读写数据库文件时出错，请检查磁盘后再试");
        break;
    case SQLITE_NOMEM:
        what = QStringLiteral("内存不足，请关闭一些程序后再试");
        break;
    case SQLITE_TOOBIG:
        what = QStringLiteral("要写入的数据太大，请缩短输入的内容");
        break;
    case SQLITE_CONSTRAINT:
        what = QStringLiteral("数据与已有的记录冲突（例如编号重复），请检查后再试");
        break;
    default:
        what = QStringLiteral("数据库的结构与程序不符或操作失败，请换用程序附带的数据库文件后再试");
        break;
    }
    return QStringLiteral("数据库“%1”：%2。（%3）")
        .arg(QDir::toNativeSeparators(path), what, engineMessage(db));
}

QString busyMessage(const QString &path)
{
    return QStringLiteral("数据库文件\"%1\"正被其他程序使用（已锁定），请稍后再试。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

QString missingDatabaseMessage(const QString &path)
{
    return QStringLiteral("找不到数据库文件“%1”。请把这个文件放回原处（可从程序的安装包中复制），然后再试。")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// A FIFO, a device or a folder is there but is no database: it is named as what it is,
// as a project file would be, not reported missing.
void requireDatabaseFile(const QString &path, const QString &shown)
{
    // A regular file passes. A missing one is reported under the stored path the user configured.
    // Any other kind of entry is reported with the status message.
    const Status regular = fs::checkRegularFile(path);
    if (regular)
        return;
    if (regular.kind() == ErrorKind::NotFound)
        throw Error(missingDatabaseMessage(shown));
    throw Error(QStringLiteral("数据库文件") + regular.message());
}

} // namespace

bool isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The first 19 bytes hold 4 bytes and then the 15-character signature. Shorter or unreadable
    // files are not Jet files.
    const QByteArray head = f.read(19);
    return head.size() == 19
        && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

void refuseJetFile(const QString &path)
{
    if (isJetFile(path))
        throw Error(QStringLiteral(
            "数据库文件\"%1\"是 Access (Jet) 格式，本程序不能直接读取，请先将它转换为本程序的数据库格式。")
                        .arg(QDir::toNativeSeparators(path)));
}

Database::Database(QString name)
    : m_name(std::move(name))
{
}

Database::~Database()
{
    // close() goes first, so each query is closed before it is detached.
    close();
    for (Query *q : m_queries)
        q->detachFromDatabase();
}

void Database::open()
{
    if (m_db)
        return;
    // Set before anything can throw, so any failure below leaves it true; translate() uses that to
    // try again.
    m_openFailed = true; // until it succeeded
    const QString path = existingDatabasePath(m_path);
    requireDatabaseFile(path, m_path);
    refuseJetFile(path);
    sqlite3 *db = nullptr;
    // A connection is only ever used by the thread that opened it: SQLite's own lock around every
    // call (three per field of every row loaded) is pure cost.
    int rc = sqlite3_open_v2(uriFor(path, false).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // If read-write is refused, for example by file permissions, a read-only connection is tried.
    // The failed handle is closed and reset first so the second attempt starts clean.
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(uriFor(path, true).constData(), &db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // The first read below already needs the file's lock: wait for another program that holds
    // it before giving up, as every later statement does.
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is built before sqlite3_close, because the handle's error text is gone
        // afterwards. A busy or locked file is reported as in use by another program.
        const bool busy = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
        const QString message = engineFailure(db, path);
        sqlite3_close(db);
        if (busy)
            throw Error(busyMessage(path));
        throw Error(message);
    }
    registerJetLike(db);
    registerGbkCollation(db);
    m_db = db;
    m_openFailed = false;
    if (m_scratch)
        setScratch(true);
}

void Database::setScratch(bool scratch)
{
    m_scratch = scratch;
    if (m_db)
        sqlite3_exec(m_db,
            scratch ? "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY"
                    : "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE",
            nullptr, nullptr, nullptr);
}

void Database::setBusyTimeout(int milliseconds)
{
    // Negative values become 0, which in SQLite turns off waiting for locks.
    m_busyTimeoutMs = std::max(milliseconds, 0);
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void Database::close()
{
    m_openFailed = false;
    // Loops over a copy, so the loop stays valid even if closing a query changes m_queries.
    for (Query *q : std::vector<Query *>(m_queries))
        q->close();
    // Attachments belong to the connection and end with it, so the next open attaches files again.
    m_attached.clear();
    if (m_db) {
        // sqlite3_close_v2 puts off the actual close until every statement still prepared on the
        // handle has been finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::removeQuery(Query *q)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

QString Database::engineErrorText() const
{
    // With no connection the code here is SQLITE_OK, and engineFailure then falls into its
    // out-of-memory case.
    const int code = m_db ? sqlite3_errcode(m_db) & 0xFF : SQLITE_OK;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return busyMessage(existingDatabasePath(m_path));
    return engineFailure(m_db, existingDatabasePath(m_path));
}

void Database::raiseEngineError(const QString &what) const
{
    if (!what.isEmpty())
        qWarning("%s: %s", qPrintable(engineMessage(m_db)), qPrintable(what.left(200)));
    throw Error(engineErrorText());
}

Database::FileStamp Database::stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat st = {};
    // If stat fails, the stamp keeps its defaults, with size -1.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.device = static_cast<quint64>(st.st_dev);
        stamp.inode = static_cast<quint64>(st.st_ino);
        stamp.size = static_cast<qint64>(st.st_size);
        // Seconds and nanoseconds are combined into one count: 2 s and 5 ns give 2000000005.
        stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return stamp;
}

void Database::attachAs(const QString &path, const QString &schema, const QString &file)
{
    sqlite3_stmt *stmt = nullptr;
    // The schema name is written into the text because identifiers cannot be bound. The path is
    // bound as a parameter.
    const QByteArray sql = QStringLiteral("ATTACH ? AS %1").arg(schema).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        raiseEngineError(file);
    // mode=rw makes the attach fail on a missing file rather than create it.
    const QByteArray uri = uriFor(path, false);
    sqlite3_bind_text(stmt, 1, uri.constData(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        raiseEngineError(file);
}

QString Database::attachFile(const QString &file)
{
    const QString path = existingDatabasePath(file);
    requireDatabaseFile(path, fs::fromStoredPath(file));
    refuseJetFile(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The main database's own file is used as "main" and is not attached a second time.
    if (canonical == QFileInfo(existingDatabasePath(m_path)).canonicalFilePath())
        return QStringLiteral("main");
    const FileStamp stamp = stampOf(path);
    if (const auto it = m_attached.find(canonical); it != m_attached.end()) {
        // Our own writes also change the stamp; attaching again then costs little and is harmless.
        if (it->stamp == stamp)
            return it->schema;
        // A fresh copy put in place of the file: SQLite still holds the old one open.
        const QString schema = it->schema;
        const QByteArray detach = QStringLiteral("DETACH %1").arg(schema).toUtf8();
        if (sqlite3_exec(m_db, detach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            raiseEngineError(file);
        m_attached.erase(it);
        attachAs(path, schema, file);
        m_attached.insert(canonical, { schema, stamp });
        return schema;
    }
    QString schema;
    // Takes the lowest unused number: with jetfile1 and jetfile3 in use, the new file becomes
    // jetfile2.
    for (int n = 1; schema.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("jetfile%1").arg(n);
        bool used = false;
        for (const AttachedFile &a : std::as_const(m_attached))
            used = used || a.schema == candidate;
        if (!used)
            schema = candidate;
    }
    attachAs(path, schema, file);
    m_attached.insert(canonical, { schema, stamp });
    return schema;
}

TranslatedSql Database::translate(const QString &jetSql, const QString &rowidColumn)
{
    // A connection whose open failed (a lock held by another program, say) tries again: the
    // cause may be gone, and failing for ever would leave the window unusable.
    if (!m_db && m_openFailed)
        open();
    // A file that was missing when it was to be attached is named, not the component.
    if (!m_db && !m_path.isEmpty() && !fs::fileExists(existingDatabasePath(m_path)))
        throw Error(missingDatabaseMessage(m_path));
    if (!m_db)
        throw Error(QStringLiteral("数据库\"%1\"没有打开").arg(m_name));
    // The callbacks let translation attach the files it names and look up column types as it goes.
    return translateJetSql(
        jetSql, [this](const QString &file) { return attachFile(file); }, rowidColumn,
        [this](const QString &table, const QString &column) { return columnType(table, column); });
}

bool Database::hasTable(const QString &table) const
{
    if (!m_db)
        return false;
    sqlite3_stmt *stmt = nullptr;
    // NOCASE lets a table or view name match in any letter case.
    if (sqlite3_prepare_v2(m_db,
            "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name=? COLLATE NOCASE", -1, &stmt,
            nullptr)
        != SQLITE_OK)
        return false;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

ColumnType Database::columnType(const QString &table, const QString &column) const
{
    // Example: "jetfile1.Items" gives schema "jetfile1" and table "Items". With no dot the schema
    // is null, and SQLite searches every attached database.
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QByteArray schema = dot < 0 ? QByteArray() : table.left(dot).toUtf8();
    const QByteArray name = (dot < 0 ? table : table.mid(dot + 1)).toUtf8();
    const QByteArray col = column.toUtf8();
    const char *declared = nullptr;
    if (!m_db || name.isEmpty()
        || sqlite3_table_column_metadata(m_db, schema.isEmpty() ? nullptr : schema.constData(),
               name.constData(), col.constData(), &declared, nullptr, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        return ColumnType::Unknown;
    return columnTypeOf(declared);
}

ColumnType columnTypeOf(const char *declaredType)
{
    // Tests run in order, so "DATETIME" is a Date, "NVARCHAR(50)" is Text and "BIGINT" is a
    // Number. A null type gives Unknown.
    const QByteArray d = QByteArray(declaredType ? declaredType : "").toUpper();
    if (d.contains("DATE") || d.contains("TIME"))
        return ColumnType::Date;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB") || d.contains("MEMO"))
        return ColumnType::Text;
    if (d.contains("INT") || d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB")
        || d.contains("NUM") || d.contains("DEC") || d.contains("CURRENCY") || d.contains("MONEY")
        || d.contains("BIT"))
        return ColumnType::Number;
    return ColumnType::Unknown;
}

int Database::execute(const QString &jetSql)
{
    const QByteArray sql = translate(jetSql).sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // For SQL that holds no statement, such as only a comment, stmt stays null and rc keeps
    // SQLITE_DONE.
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        raiseEngineError(jetSql);
    int rc = SQLITE_DONE;
    if (stmt) {
        // Steps through any result rows and discards them.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE)
        raiseEngineError(jetSql);
    // sqlite3_changes counts the rows changed by the latest INSERT, UPDATE or DELETE on this
    // connection.
    return sqlite3_changes(m_db);
}

} // namespace jss::jet
