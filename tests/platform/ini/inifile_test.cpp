/*
 * Checks IniFile and IniText against a sample file that is copied afresh for each fixture test.
 * Reads follow the rules listed in the first test. Writes change only the bytes of the line they
 * touch, add keys and sections in place, and delete keys and whole sections. Other tests cover a
 * missing file, a missing folder, a name that exists but cannot be read, names refused before
 * anything is written, and the integer, boolean and date texts.
 */
#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using jss::ini::IniFile;
using jss::ini::IniText;
using jss::test::gbk;

namespace {

// The default passed to reads, so a read that finds nothing returns exactly this text.
const QString kMissing = QStringLiteral("<default>");

class IniFileTest : public ::testing::Test
{
protected:
    // Each test gets its own copy of the sample in a fresh temporary folder, so writes never reach
    // the sample itself.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        original = jss::test::readAll(jss::test::dataPath(QStringLiteral("ini/sample.ini")));
        ASSERT_FALSE(original.isEmpty());
        path = tmp.filePath(QStringLiteral("系统设置.ini"));
        ASSERT_TRUE(jss::test::writeAll(path, original));
    }
    QByteArray current() const { return jss::test::readAll(path); }

    QTemporaryDir tmp;
    QByteArray original;
    QString path;
};

// The one line that changed, everything else compared as bytes.
QByteArray replaced(const QByteArray &bytes, const QString &from, const QString &to)
{
    // The text must occur exactly once, so the expected bytes change at one place, and comparing
    // whole files proves nothing else moved.
    const QByteArray f = gbk(from);
    EXPECT_EQ(bytes.count(f), 1) << from.toStdString();
    QByteArray out = bytes;
    return out.replace(f, gbk(to));
}

} // namespace

TEST_F(IniFileTest, ReadsWithTheWindowsRules)
{
    struct Case
    {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        { "其他设置", "自动保存时间间隔", "5" }, // blanks around name and value trimmed
        { "其他设置", "仅修改定额编号", "1" },
        { "其他设置", "公司网址", "http://jss.example.org" }, // enclosing quotes dropped
        { "其他设置", "quoted", "x" },
        { "其他设置", "Half", "\"x" }, // a lone quote stays
        { "其他设置", "重复", "first" }, // first key of a name wins
        { "其他设置", "后来", "<default>" }, // only the first section of a name counts
        { "其他设置", "没有等号的一行", "<default>" },
        { "其他设置", "; 行内的注释", "<default>" },
        { "其他设置", "top", "<default>" }, // lines before every section belong to none
        { "廬山", "key", "廬山值" }, // "]" as second byte of a GBK character in the header
        { "mixed case", "NAME", "Value" },
        { "MIXED CASE", "name", "Value" },
        { "没有这一节", "Name", "<default>" },
    };
    // Section and key names are matched without regard to case.
    const IniFile ini(path);
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), kMissing),
            QString::fromUtf8(c.expected))
            << c.section << " / " << c.key;
    // Each section name is listed once, in file order and with its stored spelling, even when it
    // occurs twice.
    EXPECT_EQ(ini.readSections(),
        (QStringList { QStringLiteral("其他设置"), QStringLiteral("廬山"), QStringLiteral("Mixed Case") }));
    // Keys keep their stored spelling, such as "Quoted" for "quoted"; a repeated key is listed
    // once, and the keys of the second section with the same name are left out.
    EXPECT_EQ(ini.readSection(QStringLiteral("其他设置")),
        (QStringList { QStringLiteral("自动保存时间间隔"), QStringLiteral("仅修改定额编号"),
            QStringLiteral("公司网址"), QStringLiteral("Quoted"), QStringLiteral("Half"),
            QStringLiteral("重复") }));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("其他设置"), QStringLiteral("公司网址")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("其他设置"), QStringLiteral("没有等号的一行")));
    // Reading never writes the file.
    EXPECT_EQ(current(), original);
}

TEST_F(IniFileTest, ReplacesAValueInPlaceAndKeepsEveryOtherByte)
{
    IniFile ini(path);
    // The indent and the blanks around "=" stay; only the value and the blanks after it change.
    ini.writeString(QStringLiteral("其他设置"), QStringLiteral("自动保存时间间隔"), QStringLiteral("10"));
    QByteArray expected = replaced(
        original, QStringLiteral("  自动保存时间间隔 =  5   "), QStringLiteral("  自动保存时间间隔 =  10"));
    EXPECT_EQ(current(), expected);

    // The header is found whatever the case of the given name, and the stored key spelling "Name"
    // is kept.
    ini.writeString(QStringLiteral("MIXED case"), QStringLiteral("name"), QStringLiteral("中文值"));
    expected = replaced(expected, QStringLiteral("Name = Value   "), QStringLiteral("Name = 中文值"));
    EXPECT_EQ(current(), expected);

    // Of a repeated key, only the first line is rewritten.
    ini.writeString(QStringLiteral("其他设置"), QStringLiteral("重复"), QStringLiteral("新"));
    expected = replaced(expected, QStringLiteral("重复=first"), QStringLiteral("重复=新"));
    EXPECT_EQ(current(), expected);
    EXPECT_EQ(ini.readString(QStringLiteral("mixed case"), QStringLiteral("name"), kMissing),
        QStringLiteral("中文值"));
}

TEST_F(IniFileTest, AddsKeysAfterTheLastEntryAndSectionsAtTheEnd)
{
    IniFile ini(path);
    // The blank line and the comment that lead into the next section stay before it.
    ini.writeBool(QStringLiteral("其他设置"), QStringLiteral("新键"), true);
    QByteArray expected
        = replaced(original, QStringLiteral("重复=second\r\n"), QStringLiteral("重复=second\r\n新键=1\r\n"));
    EXPECT_EQ(current(), expected);

    // The last line had no line break: it gets the file's own.
    ini.writeInteger(QStringLiteral("Mixed Case"), QStringLiteral("Count"), -3);
    expected += gbk(QStringLiteral("\r\nCount=-3\r\n"));
    EXPECT_EQ(current(), expected);

    ini.writeString(QStringLiteral("功能设置"), QStringLiteral("计算括号"), QStringLiteral("｛｝"));
    // A new section goes at the end, with its header first and CR LF after each line.
    expected += gbk(QStringLiteral("[功能设置]\r\n计算括号=｛｝\r\n"));
    EXPECT_EQ(current(), expected);

    // Reading back with different case finds the written values.
    EXPECT_EQ(ini.readInteger(QStringLiteral("mixed case"), QStringLiteral("count"), 0), -3);
    EXPECT_EQ(ini.readString(QStringLiteral("功能设置"), QStringLiteral("计算括号"), kMissing),
        QStringLiteral("｛｝"));
}

TEST_F(IniFileTest, DeletesKeysAndWholeSections)
{
    IniFile ini(path);
    // The key is matched without regard to case, and its whole line goes, CR LF included.
    ini.deleteKey(QStringLiteral("廬山"), QStringLiteral("KEY"));
    QByteArray expected = replaced(original, QStringLiteral("Key=廬山值\r\n"), QString());
    EXPECT_EQ(current(), expected);

    ini.deleteKey(QStringLiteral("廬山"), QStringLiteral("Key")); // nothing left to delete
    EXPECT_EQ(current(), expected);

    // Both sections of the name go with their lines; the leading comment stays.
    ini.eraseSection(QStringLiteral("其他设置"));
    EXPECT_EQ(current(),
        gbk(QStringLiteral("; 手工写的说明：这些注释必须原样保留\r\ntop=before any section\r\n"
                           "[廬山]\r\n[Mixed Case]\r\nName = Value   ")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("其他设置")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("mixed CASE")));
}

TEST(IniFile, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("new.ini"));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("b"), kMissing), kMissing);
    EXPECT_EQ(ini.readInteger(QStringLiteral("a"), QStringLiteral("b"), 7), 7);
    EXPECT_TRUE(ini.readSections().isEmpty());
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("b"));
    ini.eraseSection(QStringLiteral("a"));
    // Reads, deletes and erases on a missing file create nothing.
    EXPECT_FALSE(QFile::exists(path));

    ini.writeString(QStringLiteral("节"), QStringLiteral("键"), QStringLiteral("值\r\n第二行"));
    // The CR and LF inside the value each become a blank, so the value stays on one line.
    EXPECT_EQ(jss::test::readAll(path), gbk(QStringLiteral("[节]\r\n键=值  第二行\r\n")));
}

TEST(IniFile, UnwritableFileRaisesNamingItAndLeavesNothingBehind)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("no/such/folder/x.ini"));
    IniFile ini(path);
    try {
        ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        FAIL() << "no error raised";
    } catch (const jss::Error &e) {
        // The file and the reason, in Chinese, with the system's text as detail.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("无法写入文件“%1”：文件夹“").arg(QDir::toNativeSeparators(path))))
            << e.what();
    }
    // The failed write leaves the temporary folder empty: no missing folders created and no
    // staging file.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Something that exists under the name but does not open for reading (a socket refuses
// even root) stands for a file that cannot be read at the moment of a write.
TEST(IniFile, AnExistingFileThatCannotBeReadIsNeverReplaced)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("s.ini"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    IniFile ini(path);
    // Reading the socket gives the default, as a missing file does.
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("b"), kMissing), kMissing);
    // Each of the three writing calls must raise with the file's name in its message.
    for (const auto &write : std::initializer_list<std::function<void()>> {
             [&] { ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")); },
             [&] { ini.deleteKey(QStringLiteral("a"), QStringLiteral("b")); },
             [&] { ini.eraseSection(QStringLiteral("a")); } }) {
        try {
            write();
            ADD_FAILURE() << "no error raised";
        } catch (const jss::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("s.ini"))) << e.what();
        }
    }
    const QFileInfo info(path);
    // The socket is still there and was not replaced by a regular file.
    EXPECT_TRUE(info.exists() && !info.isFile());
    ::close(fd);
}

TEST(IniFile, NamesThatCannotBeStoredOnOneLineAreRefused)
{
    IniText text;
    // Each pair would break the one-line form: an empty name, "]" or a line break in a section,
    // and in a key nothing at all, "=" or CR, or a leading blank, ";" or "[".
    const std::pair<const char *, const char *> bad[] = {
        { "", "k" },
        { "a]b", "k" },
        { "a\nb", "k" },
        { "s", "" },
        { "s", "a=b" },
        { "s", "a\r" },
        { "s", " k" },
        { "s", ";k" },
        { "s", "[k" },
    };
    for (const auto &[section, key] : bad)
        EXPECT_THROW(text.setValue(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("v")),
            jss::Error)
            << section << " / " << key;
    // The refused calls leave the text empty, so nothing is written in part.
    EXPECT_TRUE(text.bytes().isEmpty());
}

TEST(IniFile, IntegerAndBooleanTexts)
{
    struct Case
    {
        const char *text;
        bool ok;
        int value;
    };
    // Decimal takes an optional sign, "$" or "0x" starts hex, and "-$10" is -16. Eight hex digits
    // are taken as 32 bits, so $FF000005 is -16777211; a ninth digit, or a decimal past
    // 2147483647, is refused.
    const Case cases[] = {
        { "12", true, 12 },
        { "-5", true, -5 },
        { "+7", true, 7 },
        { "$1F", true, 31 },
        { "0x1f", true, 31 },
        { "-$10", true, -16 },
        { "$FF000005", true, -16777211 },
        { "2147483647", true, 2147483647 },
        { "-2147483648", true, -2147483647 - 1 },
        { "2147483648", false, 0 },
        { "$100000000", false, 0 },
        { "", false, 0 },
        { "-", false, 0 },
        { "$", false, 0 },
        { "1.5", false, 0 },
        { "yes", false, 0 },
        { "1 2", false, 0 },
        { "１２", false, 0 },
        { "$G", false, 0 },
    };
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(IniFile::parseInteger(QString::fromUtf8(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("b.ini"));
    ASSERT_TRUE(jss::test::writeAll(path, "[s]\r\ntwo=2\r\nzero=0\r\nyes=yes\r\nspaced=  -1  \r\n"));
    const IniFile ini(path);
    // Any integer other than 0 reads as true, and text that is not an integer gives the default,
    // as the two "yes" reads show.
    EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("two"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("s"), QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("yes"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("s"), QStringLiteral("yes"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("spaced"), false));
    // The blanks around -1 are trimmed before the integer is read.
    EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QStringLiteral("spaced"), 9), -1);
}

TEST(IniFile, DateTimeTexts)
{
    const QDateTime noon(QDate(2016, 3, 24), QTime(12, 5, 9));
    // Month and day are written without leading zeros, and the time with them.
    EXPECT_EQ(IniFile::dateTimeText(noon), QStringLiteral("2016-3-24 12:05:09"));
    EXPECT_EQ(IniFile::parseDateTime(IniFile::dateTimeText(noon)), noon);
    EXPECT_EQ(
        IniFile::parseDateTime(QStringLiteral("2016/03/24")), QDateTime(QDate(2016, 3, 24), QTime(0, 0)));
    EXPECT_EQ(
        IniFile::parseDateTime(QStringLiteral("2016-3-24 8:07")), QDateTime(QDate(2016, 3, 24), QTime(8, 7)));
    // Impossible dates or times, another field order and trailing text all give an invalid value.
    for (const char *bad : { "", "2016-2-30", "2016-3-24 25:00", "24.3.2016", "2016-3-24x", "now" })
        EXPECT_FALSE(IniFile::parseDateTime(QString::fromUtf8(bad)).isValid()) << bad;
}
