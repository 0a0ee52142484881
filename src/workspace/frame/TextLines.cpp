/*
 * Reads GBK text files edited outside the program into lines. LoadTextLines stays silent on any
 * failure. ReadTextLines first tells a missing or unreadable file apart and returns a message for
 * the user, then lets LoadTextLines do the reading.
 */
#include "workspace/frame/TextLines.h"

#include "platform/text/Gbk.h"

#include "platform/base/FailureText.h"

#include <QDir>
#include <QFile>

namespace jss {

QStringList LoadTextLines(const QString &fileName)
{
    QFile file(fileName);
    // A file that does not open gives the same empty list as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString content = text::fromGbk(file.readAll());
    // CR LF must become LF before lone CRs do; otherwise "a\r\nb" would turn into "a\n\nb" and
    // gain an empty line.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = content.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

Expected<QStringList> ReadTextLines(const QString &fileName, const QString &withoutIt)
{
    QFile file(fileName);
    if (!file.exists())
        return fail(ErrorKind::NotFound,
            QStringLiteral("找不到文件“%1”，%2。请把这个文件放回程序文件夹（可从程序的安装包中复制）。")
                .arg(QDir::toNativeSeparators(fileName), withoutIt));
    if (!file.open(QIODevice::ReadOnly))
        return fail(ErrorKind::Io,
            QStringLiteral("无法读取文件“%1”，%2：%3")
                .arg(QDir::toNativeSeparators(fileName), withoutIt, systemErrorText(file.errorString())));
    // The file is opened only to test that it can be read; LoadTextLines opens it again. If that
    // second open fails, an empty list comes back as success.
    file.close();
    return LoadTextLines(fileName);
}

} // namespace jss
