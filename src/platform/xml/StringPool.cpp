#include "platform/xml/StringPool.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace jss::xml::StringPool {

namespace {

// Its memory is never given back, since pooled strings may outlive any owner; the size
// cap keeps a stream of distinct values (a damaged or hostile file) from growing it.
constexpr qsizetype chunkUnits = 32 * 1024;
constexpr qsizetype maxUnits = 1024 * 1024;

struct Pool
{
    std::mutex mutex;
    QHash<QStringView, QString> strings;
    std::vector<std::unique_ptr<char16_t[]>> chunks;
    qsizetype chunkUsed = chunkUnits;
    qsizetype totalUnits = 0;

    // Room for `units` more, counted against the cap; nil when the pool is full.
    char16_t *allocate(qsizetype units)
    {
        if (totalUnits + units > maxUnits)
            return nullptr;
        if (chunkUsed + units > chunkUnits) {
            chunks.push_back(std::make_unique<char16_t[]>(size_t(chunkUnits)));
            chunkUsed = 0;
        }
        char16_t *p = chunks.back().get() + chunkUsed;
        chunkUsed += units;
        totalUnits += units;
        return p;
    }
};

Pool &pool()
{
    // Deliberately never destroyed: strings may be copied from it during static teardown.
    static Pool *p = new Pool;
    return *p;
}

} // namespace

QString intern(QStringView text)
{
    if (text.isEmpty() || text.size() > maxLength)
        return QString();
    Pool &p = pool();
    const std::lock_guard lock(p.mutex);
    if (const auto it = p.strings.constFind(text); it != p.strings.cend())
        return it.value();
    // A terminating zero, so the text also reads as a C string of UTF-16 units.
    char16_t *storage = p.allocate(text.size() + 1);
    if (!storage)
        return QString();
    std::copy(text.utf16(), text.utf16() + text.size(), storage);
    storage[text.size()] = u'\0';
    const QString pooled = QString::fromRawData(reinterpret_cast<const QChar *>(storage), text.size());
    p.strings.insert(QStringView(storage, text.size()), pooled);
    return pooled;
}

void adopt(const QString &text)
{
    // Literals carry no header: nothing counts their references, nothing frees them.
    QString shared = text;
    if (text.isEmpty() || text.size() > maxLength || shared.data_ptr().d_ptr() != nullptr)
        return;
    Pool &p = pool();
    const std::lock_guard lock(p.mutex);
    p.strings.insert(QStringView(text), text);
}

} // namespace jss::xml::StringPool
