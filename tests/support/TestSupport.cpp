/*
 * Shared test helpers: fixture paths taken from an environment variable or a built-in default,
 * whole-file reads and writes, GBK encoding of literals, capture of a raised jss::Error's message,
 * SQL scripts run into SQLite files, and report databases and templates laid out in a program
 * folder. runSql and layOutReports report trouble through gtest assertions rather than a return
 * value, so callers check them with ASSERT_NO_FATAL_FAILURE.
 */
#include "TestSupport.h"

#include <QFile>

#include <QDir>

namespace jss::test {

QString dataPath(const QString &relative)
{
    // The environment variable wins over the compiled-in default whenever it is set and non-empty.
    QString base = qEnvironmentVariable("JSS_TEST_DATA");
    if (base.isEmpty())
        base = QStringLiteral(JSS_TEST_DATA_DEFAULT);
    // An empty relative path yields the base folder itself; otherwise the relative part, "../"
    // segments included, is joined onto the base.
    return relative.isEmpty() ? base : QDir(base).filePath(relative);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure even when the file opened.
    return f.write(bytes) == bytes.size();
}

} // namespace jss::test

#include "platform/text/Gbk.h"

namespace jss::test {
QByteArray gbk(const QString &text) { return jss::text::toGbk(text); }
} // namespace jss::test

#include "platform/base/Error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace jss::test {

QString errorOf(const std::function<void()> &f)
{
    try {
        // Only jss::Error is caught; any other exception leaves through the test.
        f();
    } catch (const jss::Error &e) {
        return e.message();
    }
    return QString();
}

void runSql(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    // An ASSERT here returns from runSql alone, not from the calling test.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it; err stays null on success.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    // Closed before the result is asserted, so a failing script does not leave the file open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

void layOutReports(const QString &folder)
{
    const QDir app(folder);
    ASSERT_TRUE(app.mkpath(QStringLiteral("报表/报表文件")));
    const struct
    {
        const char *file;
        const char *script;
    } databases[] = { { "报表/report.mdb", "report.sql" }, { "报表/系统.pl", "printplan.sql" },
        { "报表/ReportData.rdt", "reportdata.sql" } };
    // Each database file is built from its script under data/sql.
    for (const auto &d : databases)
        ASSERT_NO_FATAL_FAILURE(runSql(app.filePath(QString::fromUtf8(d.file)),
            readAll(dataPath(QStringLiteral("../../data/sql/") + QString::fromUtf8(d.script)))));
    const QDir shipped(dataPath(QStringLiteral("../../data/report")));
    // Only *.rmf templates are copied; a copy onto an existing file fails the test.
    for (const QString &f : shipped.entryList({ QStringLiteral("*.rmf") }))
        ASSERT_TRUE(QFile::copy(shipped.filePath(f), app.filePath(QStringLiteral("报表/报表文件/") + f)));
}

} // namespace jss::test
