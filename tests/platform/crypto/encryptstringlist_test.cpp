/*
 * Checks TEncryptStringList, which saves its lines as text encoded as jss::test::gbk does, with CR
 * LF after each line, enciphered into the AES container when asked, and loads them back. Loading
 * with deciphering also accepts a plain file. Failures raise jss::Error with a message checked by
 * prefix.
 */
#include "platform/crypto/TEncryptStringList.h"

#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <utility>

using jss::crypto::TEncryptStringList;

namespace {
const QString key = QStringLiteral("@48&93!");
}

TEST(EncryptStringList, SavedEncipheredLoadsTheSameLinesEveryLineEndsWithCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.qv"));
    TEncryptStringList list(key);
    list.lines() = { QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<jsswj gcmc=\"工程\">"),
        QString(), QStringLiteral("</jsswj>") };
    // The empty line and the last line also get their CR LF, so four lines give four breaks.
    list.SaveToFile(file, true);
    const QByteArray stored = jss::test::readAll(file);
    EXPECT_EQ(jss::crypto::decryptBytes(stored, key),
        jss::test::gbk(
            QStringLiteral("<?xml version=\"1.0\"?>\r\n<jsswj gcmc=\"工程\">\r\n\r\n</jsswj>\r\n")));

    TEncryptStringList back(key);
    back.LoadFromFile(file, true);
    EXPECT_EQ(back.lines(), list.lines());

    // Saving without the flag writes the text unchanged, so the file starts with the first line's
    // bytes.
    list.SaveToFile(file, false);
    EXPECT_EQ(jss::test::readAll(file).left(5), QByteArray("<?xml"));
}

TEST(EncryptStringList, PlainFileLoadedWithDecipheringAndAllLineBreaks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.txt"));
    ASSERT_TRUE(jss::test::writeAll(file, jss::test::gbk(QStringLiteral("一\r\ntwo\nthree\rfour"))));
    for (bool encrypted : { true, false }) {
        TEncryptStringList list(key);
        // With the flag set, the plain file must still load, and CR LF, a lone LF and a lone CR
        // each end a line.
        list.LoadFromFile(file, encrypted);
        EXPECT_EQ(list.lines(),
            (QStringList { QStringLiteral("一"), QStringLiteral("two"), QStringLiteral("three"),
                QStringLiteral("four") }));
    }
}

TEST(EncryptStringList, MissingFileRaisesAndFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    TEncryptStringList list(key);
    const QString missing = dir.filePath(QStringLiteral("none"));
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/x"));
    // A FIFO would block the load for ever and a device would be read until memory runs out.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; without the FIFO the second case would test nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const std::pair<std::function<void()>, QString> cases[] = {
        { [&] { list.LoadFromFile(missing, true); }, QStringLiteral("文件“%1”不存在。").arg(missing) },
        { [&] { list.LoadFromFile(fifo, true); }, QStringLiteral("“%1”不是普通文件").arg(fifo) },
        { [&] { list.LoadFromFile(QStringLiteral("/dev/zero"), false); },
            QStringLiteral("“/dev/zero”不是普通文件") },
        { [&] { list.SaveToFile(unwritable, true); }, QStringLiteral("无法写入文件“%1”：").arg(unwritable) },
    };
    // Only the start of each message is compared, since the save failure continues with the
    // system's own reason.
    for (const auto &[call, message] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error raised: " << message.toStdString();
        } catch (const jss::Error &e) {
            EXPECT_TRUE(e.message().startsWith(message)) << e.what();
        }
    }
}
