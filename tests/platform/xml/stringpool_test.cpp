/*
 * Exercises the shared string pool through intern and adopt. Equal texts interned come back
 * sharing one buffer, and a copy that is written to detaches without touching the pool. Null and
 * overlong texts are refused, and an adopted static literal becomes the copy later texts share.
 * Threads interning at once agree on one copy, and a full pool refuses new texts while still
 * returning those it holds.
 */
#include "platform/xml/StringPool.h"

#include <gtest/gtest.h>

#include <QList>

#include <thread>
#include <vector>

using namespace jss::xml;

TEST(StringPool, OneCopyPerTextThatChangesOfItsOwnAreKeptFrom)
{
    const QString a = StringPool::intern(QStringLiteral("人工挖土方"));
    const QString b = StringPool::intern(QString::fromUtf8("人工挖土方"));
    ASSERT_EQ(a, QStringLiteral("人工挖土方"));
    // Comparing constData pointers shows both calls returned the same buffer, not merely equal
    // text.
    EXPECT_EQ(a.constData(), b.constData());

    // Writing to the shared copy detaches it, so the pooled text and a later intern of it stay as
    // they were.
    QString changed = b;
    changed[0] = u'机';
    changed.append(u'2');
    EXPECT_EQ(changed, QStringLiteral("机工挖土方2"));
    EXPECT_EQ(a, QStringLiteral("人工挖土方"));
    EXPECT_EQ(StringPool::intern(QStringLiteral("人工挖土方")), QStringLiteral("人工挖土方"));
}

TEST(StringPool, EmptyAndLongTextsAreNotPooled)
{
    EXPECT_TRUE(StringPool::intern(QString()).isNull());
    // maxLength is inclusive: one character more gives a null string, exactly maxLength is pooled.
    EXPECT_TRUE(StringPool::intern(QString(StringPool::maxLength + 1, u'x')).isNull());
    EXPECT_EQ(StringPool::intern(QString(StringPool::maxLength, u'x')), QString(StringPool::maxLength, u'x'));
}

TEST(StringPool, AnAdoptedLiteralIsWhatLaterTextsShare)
{
    const QString earlier = StringPool::intern(QString::fromUtf8("采用的名字"));
    static const QString literal = QStringLiteral("采用的名字");
    StringPool::adopt(literal);
    // After adopt, intern hands out the literal's own buffer, while the string pooled earlier
    // keeps its value.
    EXPECT_EQ(StringPool::intern(QString::fromUtf8("采用的名字")).constData(), literal.constData());
    EXPECT_EQ(earlier, QStringLiteral("采用的名字")) << "what was pooled before stays valid";

    // A string on the heap may be freed, a long one is never pooled: neither is adopted.
    const QString heap = QString::fromUtf8("堆上的名字");
    // A string built on the heap is not taken by adopt, so intern returns a buffer other than its
    // own.
    StringPool::adopt(heap);
    EXPECT_NE(StringPool::intern(QStringLiteral("堆上的名字")).constData(), heap.constData());
    static const QString longLiteral
        = QStringLiteral("0123456789012345678901234567890123456789012345678901234567890123456789");
    ASSERT_GT(longLiteral.size(), StringPool::maxLength);
    StringPool::adopt(longLiteral);
    EXPECT_TRUE(StringPool::intern(longLiteral).isNull());
}

TEST(StringPool, ThreadsInterningTogetherShareOneCopy)
{
    constexpr int threads = 4;
    std::vector<QList<const QChar *>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &seen] {
            // Each thread interns the same 500 texts in the same order; equal pointer lists show
            // no two threads ended up with separate copies.
            for (int i = 0; i < 500; ++i)
                seen[size_t(t)].append(StringPool::intern(QStringLiteral("线程%1").arg(i)).constData());
        });
    for (std::thread &w : workers)
        w.join();
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(seen[size_t(t)], seen[0]);
}

TEST(StringPool, AFullPoolKeepsWhatItHasAndPoolsNothingNew)
{
    const QString early = StringPool::intern(QStringLiteral("早"));
    int refused = 0;
    // The loop stops at the first refusal; every text is maxLength digits wide and all differ, so
    // each fills a full-length entry.
    for (int i = 0; i < 40000 && refused == 0; ++i)
        refused
            += StringPool::intern(QStringLiteral("%1").arg(i, StringPool::maxLength, 10, QLatin1Char('0')))
                   .isNull();
    // Exactly one refusal within 40000 texts shows the pool reached its fixed capacity.
    ASSERT_EQ(refused, 1) << "the pool has a fixed size";
    EXPECT_TRUE(StringPool::intern(QString(StringPool::maxLength, u'新')).isNull());
    // A text pooled before the pool filled still comes back as the same buffer.
    EXPECT_EQ(StringPool::intern(QStringLiteral("早")).constData(), early.constData());
}
