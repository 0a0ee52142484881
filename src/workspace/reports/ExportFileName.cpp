#include "workspace/reports/ExportFileName.h"

#include <QCryptographicHash>
#include <QFile>

namespace jss {

namespace {

qsizetype bytesOf(const QString &name)
{
    return QFile::encodeName(name).size();
}

// The longest start of `text` whose bytes, with `rest`, fit; never a half surrogate pair.
QString fittingStart(const QString &text, const QString &rest, int maxBytes)
{
    qsizetype keep = text.size();
    while (keep > 0 && bytesOf(text.left(keep) + rest) > maxBytes) {
        --keep;
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
    }
    return text.left(keep);
}

} // namespace

QString fitExportFileName(const QString &stem, const QString &part, const QString &extension, int maxBytes)
{
    if (part.isEmpty()) {
        const QString whole = stem + extension;
        return bytesOf(whole) <= maxBytes ? whole : fittingStart(stem, extension, maxBytes) + extension;
    }
    const QString whole = stem + QLatin1Char('(') + part + QLatin1Char(')') + extension;
    if (bytesOf(whole) <= maxBytes)
        return whole;
    const QString mark = QStringLiteral("…")
        + QString::fromLatin1(
            QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha1).toHex().left(6));
    const QString tail = mark + QLatin1Char(')') + extension;
    // The part keeps at least its first characters; the stem gives way first beyond that.
    QString head = stem + QLatin1Char('(');
    const QString minimal = head + part.left(8) + tail;
    if (bytesOf(minimal) > maxBytes)
        head = fittingStart(stem, QLatin1Char('(') + part.left(8) + tail, maxBytes) + QLatin1Char('(');
    return head + fittingStart(part, tail, maxBytes - static_cast<int>(bytesOf(head))) + tail;
}

} // namespace jss
