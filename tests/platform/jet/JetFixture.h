#pragma once

#include "TestSupport.h"

#include "platform/jet/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jss::test {

// Builds a SQLite file from a script of tests/data/jet (the layer itself never creates files).
inline void makeDatabase(const QString &path, const QString &scriptName)
{
    const QByteArray sql = readAll(dataPath(QStringLiteral("jet/") + scriptName));
    ASSERT_FALSE(sql.isEmpty()) << scriptName.toStdString();
    runSql(path, sql);
}

// A file built from fixture.sql under `fileName`, attached to `db` (and opened unless the test
// wants to open it itself).
class FixtureDatabase : public ::testing::Test
{
protected:
    explicit FixtureDatabase(QString fileName = QStringLiteral("Manage.mdb"), bool openAtStart = true)
        : m_fileName(std::move(fileName))
        , m_openAtStart(openAtStart)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(m_fileName);
        ASSERT_NO_FATAL_FAILURE(makeDatabase(path, QStringLiteral("fixture.sql")));
        db.setDatabaseName(path);
        if (m_openAtStart)
            db.open();
    }

    QTemporaryDir dir;
    QString path;
    jet::Database db { QStringLiteral("dd") };

private:
    QString m_fileName;
    bool m_openAtStart;
};

} // namespace jss::test
