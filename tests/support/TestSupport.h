#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace jss::test {

// Folder of fixture files checked in beside the tests.
QString dataPath(const QString &relative = {});

// Whole file as bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &bytes);

// Text literal in the source (UTF-8) as GB18030 bytes, for byte-exact expectations.
QByteArray gbk(const QString &text);

// The message of the jss::Error that `f` raises; empty when it raises none.
QString errorOf(const std::function<void()> &f);

// Runs SQL text into the SQLite file at `path` (created when missing). A failure fails the
// calling test (check with ASSERT_NO_FATAL_FAILURE where it matters).
void runSql(const QString &path, const QByteArray &sql);

// The report databases and the shipped report templates under `folder`'s 报表, as a program
// folder holds them. A failure fails the calling test.
void layOutReports(const QString &folder);

} // namespace jss::test
