#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QXmlStreamReader>

// How a failure is said to the user: in Chinese, what went wrong and what to do, with the
// library's own (English) text after it as detail.
namespace jss {

// Whether the text says anything in Chinese (holds a CJK ideograph).
bool isChineseText(const QString &text);

// The reason of a failed system call, with what to do and the system's text in brackets:
// "文件名太长，请缩短名称或改用路径较短的文件夹。（File name too long）".
QString systemErrorText(int errnoValue);
// The same for a reason known only as the system's text (QFile::errorString() is the text of
// strerror for most failures); a text of no system error keeps a general sentence before it.
QString systemErrorText(const QString &systemText);

// Where and why an XML text could not be read, for a reader that stopped with an error:
// "第 3 行：文件在结束之前中断了，内容不完整（Premature end of document.）".
QString xmlErrorText(const QXmlStreamReader &reader);
// Its Chinese part alone, for a message that gives the reader's own text as a detail line.
QString xmlErrorPlace(const QXmlStreamReader &reader);

// The text a user is shown for a failure: its message when that is said in Chinese, else a
// sentence of its kind with the message as detail.
QString userMessage(ErrorKind kind, const QString &message);
inline QString userMessage(const Failure &failure)
{
    return userMessage(failure.kind, failure.message);
}

} // namespace jss
