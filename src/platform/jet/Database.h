#pragma once

#include "platform/jet/JetSql.h"

#include <QHash>
#include <QString>

#include <vector>

struct sqlite3;

namespace jss::jet {

class Query;

// One library or catalogue file, attached by setting its path and opening it. Statements take
// the Jet forms the program writes (see translateJetSql). Engine errors raise jss::Error with
// the engine's message. A file is never created by opening or by "in 'file'".
class Database
{
public:
    explicit Database(QString name = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &name() const { return m_name; }

    // Path of the file to attach on the next open().
    void setDatabaseName(const QString &path) { m_path = path; }
    const QString &databaseName() const { return m_path; }

    // Raises when the file is missing, is a Jet file (it must be converted first), is no
    // database the engine can read, or stays locked by another program for the busy timeout.
    // Opening an open database does nothing; after a failed open the next statement tries again.
    void open();
    // How long a statement waits for a lock another program holds before it fails (3 s).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }
    // A working file made anew from its blank before every use: what it holds is never worth a
    // disk sync, so its transactions keep their journal in memory and never wait for the disk.
    void setScratch(bool scratch);
    // Closes every query on this database first. Never raises.
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs one statement without result rows; the number of rows it changed.
    int execute(const QString &jetSql);

    // Translation for this connection: files named by "in 'file'" are attached as needed.
    TranslatedSql translate(const QString &jetSql, const QString &rowidColumn = {});

    // Whether the attached file holds the table (any letter case).
    bool hasTable(const QString &table) const;

    // The declared type of a column of a table ("schema.table" for another file's); Unknown when
    // there is no such column.
    ColumnType columnType(const QString &table, const QString &column) const;

    sqlite3 *handle() const { return m_db; }
    // The engine's current failure as the user is told it: the file, what went wrong and what
    // to do (a lock another program holds said as such), the engine's text as detail.
    QString engineErrorText() const;
    // Raises jss::Error with engineErrorText(); `what` goes to the log.
    [[noreturn]] void raiseEngineError(const QString &what) const;

private:
    friend class Query;
    void addQuery(Query *q) { m_queries.push_back(q); }
    void removeQuery(Query *q);
    QString attachFile(const QString &file);
    void attachAs(const QString &path, const QString &schema, const QString &file);

    // What tells a file replaced on disk from the one the engine holds open: SQLite keeps reading
    // the old inode, so a fresh copy put in its place would go unseen.
    struct FileStamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &path);
    struct AttachedFile
    {
        QString schema;
        FileStamp stamp;
    };

    QString m_name;
    QString m_path;
    sqlite3 *m_db = nullptr;
    int m_busyTimeoutMs = 3000;
    bool m_openFailed = false;
    bool m_scratch = false;
    QHash<QString, AttachedFile> m_attached; // canonical file path -> where it is attached
    std::vector<Query *> m_queries;
};

// What a declared column type ("TEXT COLLATE NOCASE", "DATETIME", "REAL", ...) holds.
ColumnType columnTypeOf(const char *declaredType);

// The file a stored path names: "\" taken as a separator, each part matched without regard
// to letter case against what exists. The path as given when nothing matches.
QString existingDatabasePath(const QString &path);

// What a statement on a database whose file is missing says: the file and what to do.
QString missingDatabaseMessage(const QString &path);

// Jet files begin with "Standard Jet DB" or "Standard ACE DB" at byte 4; they cannot be read
// here and are refused with a message that names the file.
bool isJetFile(const QString &path);
void refuseJetFile(const QString &path);

} // namespace jss::jet
