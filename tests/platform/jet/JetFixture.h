#pragma once

#include "TestSupport.h"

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

} // namespace jss::test
