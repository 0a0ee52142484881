/*
 * Turns failures into Chinese sentences for the user. An errno or a system error text is matched
 * against a table of reasons, each with what went wrong and what to do, and an error kind is
 * matched against a second table. An XML reader's error becomes a line-numbered place. A text that
 * already holds Chinese passes through unchanged, and an English library text is kept as a
 * bracketed detail or a detail line.
 */
#include "platform/base/FailureText.h"

#include <cerrno>
#include <cstring>

namespace jss {

namespace {

struct Reason
{
    int error;
    const char16_t *what;
    const char16_t *todo;
};

// The failures a user meets while saving, opening and copying files, each with what to do.
constexpr Reason reasons[] = {
    { ENAMETOOLONG, u"文件名或路径太长", u"请缩短名称，或改用路径较短的文件夹" },
    { EROFS, u"磁盘或文件夹是只读的", u"请把文件保存到可以写入的文件夹" },
    { ENOSPC, u"磁盘空间不足", u"请清理磁盘空间后再试" },
    { EDQUOT, u"磁盘空间已超出限额", u"请清理磁盘空间后再试" },
    { EFBIG, u"文件太大", u"请换一个磁盘保存" },
    { EACCES, u"没有访问权限", u"请检查文件和文件夹的权限，或换一个文件夹" },
    { EPERM, u"没有操作权限", u"请检查文件和文件夹的权限，或换一个文件夹" },
    { ENOENT, u"文件或文件夹不存在", u"请检查路径是否正确" },
    { ENOTDIR, u"路径中有一部分不是文件夹", u"请检查路径是否正确" },
    { EISDIR, u"这是文件夹，不是文件", u"请选择一个文件" },
    { EEXIST, u"文件已经存在", u"请换一个名称" },
    { ENOTEMPTY, u"文件夹不是空的", u"请先清空文件夹" },
    { EBUSY, u"文件正被其他程序使用", u"请关闭使用它的程序后再试" },
    { ETXTBSY, u"文件正被其他程序使用", u"请关闭使用它的程序后再试" },
    { EIO, u"磁盘读写出错", u"请检查磁盘，或换一个位置保存" },
    { EMFILE, u"同时打开的文件太多", u"请关闭一些窗口后再试" },
    { ENFILE, u"同时打开的文件太多", u"请关闭一些程序后再试" },
    { ENOMEM, u"内存不足", u"请关闭一些程序后再试" },
    { EXDEV, u"不能在两个磁盘之间移动文件", u"请在同一磁盘内操作" },
    { ELOOP, u"路径中的链接太多（可能互相指向）", u"请检查路径是否正确" },
    { EINVAL, u"名称或参数无效", u"请换一个名称再试" },
    { ENXIO, u"设备不存在", u"请检查磁盘是否已连接" },
    { ENODEV, u"设备不存在", u"请检查磁盘是否已连接" },
};

// strerror gives text in the local encoding; systemErrorText(QString) matches against this same
// conversion.
QString fromSystem(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString sentence(const Reason &r, const QString &detail)
{
    QString text = QString::fromUtf16(r.what) + QStringLiteral("，") + QString::fromUtf16(r.todo)
        + QStringLiteral("。");
    if (!detail.isEmpty() && detail != QString::fromUtf16(r.what))
        text += QStringLiteral("（%1）").arg(detail);
    return text;
}

struct KindText
{
    ErrorKind kind;
    const char16_t *what;
    const char16_t *todo;
};

constexpr KindText kindTexts[] = {
    { ErrorKind::Failed, u"操作没有完成", u"请检查后再试" },
    { ErrorKind::NotFound, u"找不到要用的文件或项目", u"请检查它是否已被移走或删除" },
    { ErrorKind::Exists, u"目标已经存在", u"请换一个名称" },
    { ErrorKind::Invalid, u"内容无效", u"请检查输入的名称、数值或文件" },
    { ErrorKind::Io, u"读写文件或数据库时出错", u"请检查磁盘空间和文件夹权限后再试" },
    { ErrorKind::Damaged, u"文件已损坏或格式不对", u"请换用备份文件，或选择本程序保存的文件" },
    { ErrorKind::Cancelled, u"操作已取消", u"没有做任何修改" },
    { ErrorKind::Busy, u"文件正被其他程序使用", u"请关闭使用它的程序后再试" },
};

} // namespace

// Only ideographs in U+4E00..U+9FFF and U+3400..U+4DBF count, checked per UTF-16 unit. The first
// one found answers true, and an empty text gives false.
bool isChineseText(const QString &text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            || (c.unicode() >= 0x3400 && c.unicode() <= 0x4DBF))
            return true;
    return false;
}

QString systemErrorText(int errnoValue)
{
    // The first row with that errno wins; an errno outside the table gets a general sentence
    // followed by the system's text.
    for (const Reason &r : reasons)
        if (r.error == errnoValue)
            return sentence(r, fromSystem(errnoValue));
    return QStringLiteral("系统错误，请检查文件和磁盘后再试。（%1）").arg(fromSystem(errnoValue));
}

QString systemErrorText(const QString &systemText)
{
    // Trimming lets a text with trailing whitespace or a newline still equal strerror's text; the
    // comparison ignores case.
    const QString text = systemText.trimmed();
    for (const Reason &r : reasons)
        if (text.compare(fromSystem(r.error), Qt::CaseInsensitive) == 0)
            return sentence(r, text);
    if (text.isEmpty())
        return QStringLiteral("读写文件时出错，请检查磁盘空间和文件夹权限后再试。");
    // Already said in Chinese (Qt's own translations of its file errors).
    if (isChineseText(text))
        return text;
    return QStringLiteral("读写文件时出错，请检查磁盘空间和文件夹权限后再试。（%1）").arg(text);
}

QString xmlErrorText(const QXmlStreamReader &reader)
{
    QString text = xmlErrorPlace(reader);
    // The reader's own text is added only when it says something and is not already Chinese.
    if (!reader.errorString().isEmpty() && !isChineseText(reader.errorString()))
        text += QStringLiteral("（%1）").arg(reader.errorString());
    return text;
}

QString xmlErrorPlace(const QXmlStreamReader &reader)
{
    QString what;
    switch (reader.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        what = QStringLiteral("文件在结束之前中断了，内容不完整");
        break;
    case QXmlStreamReader::NotWellFormedError:
        what = QStringLiteral("这里的写法不符合 XML 格式");
        break;
    case QXmlStreamReader::UnexpectedElementError:
        what = QStringLiteral("这里有不认识的内容");
        break;
    // Every other reader error, including one raised by custom parsing, falls to this general
    // wording.
    default:
        what = QStringLiteral("内容无法读取");
        break;
    }
    return QStringLiteral("第 %1 行：%2").arg(reader.lineNumber()).arg(what);
}

QString userMessage(ErrorKind kind, const QString &message)
{
    // A Chinese message is shown as it is, without the sentence of its kind.
    if (isChineseText(message))
        return message;
    for (const KindText &k : kindTexts) {
        if (k.kind != kind)
            continue;
        QString text = QString::fromUtf16(k.what) + QStringLiteral("，") + QString::fromUtf16(k.todo)
            + QStringLiteral("。");
        // A message of only whitespace adds no detail line; otherwise the trimmed message follows
        // 详细信息： on a new line.
        if (!message.trimmed().isEmpty())
            text += QStringLiteral("\n详细信息：") + message.trimmed();
        return text;
    }
    // Every ErrorKind has a row, so this line is reached only for a value outside the enumeration;
    // Failed is in the table, so the recursion ends after one step.
    return userMessage(ErrorKind::Failed, message);
}

} // namespace jss
