#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace jss::test {

// Builds a SQLite file from a script of tests/data/jet (the layer itself never creates files).
inline void makeDatabase(const QString &path, const QString &scriptName)
{
    QFile script(dataPath(QStringLiteral("jet/") + scriptName));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << scriptName.toStdString();
    const QByteArray sql = script.readAll();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

} // namespace jss::test
