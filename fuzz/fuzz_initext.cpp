#include "platform/base/Error.h"
#include "platform/ini/IniText.h"
#include "platform/text/Gbk.h"

#include <QByteArray>

#include <cstdlib>

// Any bytes parse, every untouched byte comes back, and a value written reads back.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    jss::ini::IniText text(bytes);
    if (text.bytes() != bytes)
        std::abort();

    const QStringList sections = text.sectionNames();
    for (const QString &section : sections)
        for (const QString &key : text.keyNames(section))
            (void)text.value(section, key);

    const QString section = sections.isEmpty() ? QStringLiteral("节") : sections.front();
    const QString key = QStringLiteral("键");
    const QString value
        = jss::text::fromGbk(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 16)))
              .remove(QLatin1Char('"'))
              .remove(QLatin1Char('\''))
              .simplified();
    try {
        text.setValue(section, key, value);
    } catch (const jss::Error &) {
        return 0; // a section name read from the file may not be writable (it holds "]")
    }
    jss::ini::IniText again(text.bytes());
    if (again.value(section, key) != value)
        std::abort();
    text.removeSection(section);
    return 0;
}
