#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace jss::test {

// Folder of fixture files checked in beside the tests.
QString dataPath(const QString &relative = {});

// Whole file as bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &bytes);

// Text literal in the source (UTF-8) as GB18030 bytes, for byte-exact expectations.
QByteArray gbk(const QString &text);

} // namespace jss::test
