#include "TestSupport.h"

#include <QFile>

#include <QDir>

namespace jss::test {

QString dataPath(const QString &relative)
{
    QString base = qEnvironmentVariable("JSS_TEST_DATA");
    if (base.isEmpty())
        base = QStringLiteral(JSS_TEST_DATA_DEFAULT);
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
    return f.write(bytes) == bytes.size();
}

} // namespace jss::test

#include "platform/text/Gbk.h"

namespace jss::test {
QByteArray gbk(const QString &text) { return jss::text::toGbk(text); }
} // namespace jss::test
