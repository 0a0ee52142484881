/*
 * Exercises TSysConfig, the settings object kept in a GBK-encoded INI file named 系统设置.ini in the
 * program folder, through its getters, setters, cached F-fields and raw readString/writeString
 * access. The fixture gives each test an empty temporary program folder and pins the process-wide
 * quantity decimals to 3 on entry and exit, because the config both reads and sets that global.
 * Tests that need existing content call useFixture first, which copies a hand-written file into
 * place and keeps its bytes so later checks can compare the file whole or line by line. Reading is
 * expected to leave the file untouched, while setters are expected to write through as they are
 * called, so a second TSysConfig over the same path is how the tests see what reached the disk.
 */
#include "TestSupport.h"
#include "model/tree/TypedAttributes.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/text/Gbk.h"
#include "services/config/TSysConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;
using jss::test::gbk;

namespace {

// Expected colours shared across tests; kWindow is a system colour rather than an RGB value, and
// the colour test below expects it written by its name.
const VclColor kCream(0xF0FBFF);
const VclColor kWindow = VclColor::system(5);
const VclColor kBlue(0xFF0000);
const VclColor kRed(0x0000FF);
const VclColor kMoneyGreen(0xC0DCC0);

class TSysConfigTest : public ::testing::Test
{
protected:
    // Pointing the program folder at the temporary directory is what lets the default-constructed
    // TSysConfig in the first test resolve its file to `path`; nothing exists there until a test
    // writes it.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        fs::setProgramFolder(tmp.path());
        path = tmp.filePath(QStringLiteral("系统设置.ini"));
        // Quantity decimals are process-wide, and TSysConfig both reads and sets them, so each
        // test starts from the same value.
        SetQuantityDecimal(3);
    }
    void TearDown() override
    {
        // Clearing the folder keeps later tests in the process from resolving files into this
        // directory, which QTemporaryDir deletes when the fixture is destroyed; restoring 3 undoes
        // any decimals a test left behind.
        fs::setProgramFolder({});
        SetQuantityDecimal(3);
    }
    void useFixture()
    {
        // The fixture's bytes are kept in `original` so a test can check that reading left the
        // file identical, or that unchanged lines survived a write.
        original = jss::test::readAll(jss::test::dataPath(QStringLiteral("config/sysconfig.ini")));
        ASSERT_FALSE(original.isEmpty());
        ASSERT_TRUE(jss::test::writeAll(path, original));
    }
    // Raw bytes, not text: the expectations compare GBK-encoded lines.
    QByteArray current() const { return jss::test::readAll(path); }

    QTemporaryDir tmp;
    QString path;
    QByteArray original;
};

// Every line of `before` that is not in `changed` is still in `after`, byte for byte and in order.
void expectUntouchedLines(const QByteArray &before, const QByteArray &after, const QList<QByteArray> &changed)
{
    // Splitting on '\n' alone leaves the '\r' of each CRLF line in place, which is why the changed
    // lines passed in end with "\r".
    const QList<QByteArray> afterLines = after.split('\n');
    qsizetype at = 0;
    for (const QByteArray &line : before.split('\n')) {
        // Lines whose key a setter rewrote are expected to differ and are skipped.
        if (changed.contains(line))
            continue;
        // The cursor only moves forward, so order is checked along with presence: with before
        // "A,B" and after "B,A", A is found at index 1, B is then searched from index 2 and
        // reported lost.
        while (at < afterLines.size() && afterLines[at] != line)
            ++at;
        // The lost line is decoded from GBK so the failure message reads as text.
        EXPECT_LT(at, afterLines.size()) << "lost line: " << jss::text::fromGbk(line).toStdString();
        // Stepping past the match means a line repeated in `before` needs its own copy in `after`.
        ++at;
    }
}

} // namespace

TEST_F(TSysConfigTest, FreshProgramFolderGivesEveryDefaultAndWritesNothing)
{
    SetQuantityDecimal(4); // the decimals default to what the process already uses
    const TSysConfig config; // over the program folder
    EXPECT_EQ(config.fileName(), path);
    // Constructing over a missing file leaves the global decimals as they were.
    EXPECT_EQ(QuantityDecimal(), 4);
    // The getter checked below expects 3 after this reset, there being no key on file to override
    // the process value.
    SetQuantityDecimal(3);

    EXPECT_FALSE(config.GetChangeOnlyBH());
    EXPECT_EQ(config.GetAutoSaveMinutes(), 3);
    EXPECT_TRUE(config.GetAutoBackup());
    EXPECT_TRUE(config.GetWebSite().isEmpty());
    // The last purge date defaults to the current time; five seconds allows for the time the test
    // takes to get here.
    EXPECT_LE(qAbs(config.GetLastPurgeDate().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(config.GetKeepDeletedDays(), 7);
    EXPECT_EQ(config.GetGJKName(), QString());
    EXPECT_EQ(config.GetQuantityDecimal(), 3);
    EXPECT_FALSE(config.GetShowToolBar());
    EXPECT_FALSE(config.GetShowToolCaption());
    EXPECT_EQ(config.GetToolCaptionPosition(), 0);
    EXPECT_EQ(config.GetGridStyle(), 1);
    EXPECT_FALSE(config.GetUseSkin());
    EXPECT_TRUE(config.GetZipOnExport());
    EXPECT_TRUE(config.GetShowHintEveryDay());
    EXPECT_EQ(config.GetHintEveryDayIndex(), 0);
    EXPECT_EQ(config.GetSortCol(), 0);
    EXPECT_EQ(config.GetSortDirection(), 0);
    EXPECT_FALSE(config.GetBatchExcelExport());
    EXPECT_EQ(config.GetDEKName(), QString());
    EXPECT_TRUE(config.GetShowBZ());
    EXPECT_FALSE(config.GetScriptFormat());
    EXPECT_FALSE(config.GetNoteGJParam());
    EXPECT_FALSE(config.GetShowBigImage());
    EXPECT_EQ(config.GetCurrentReport(), QString());
    EXPECT_EQ(config.GetCalcBrackets(), QStringLiteral("{}"));
    EXPECT_EQ(config.GetNoteBrackets(), QStringLiteral("[]"));

    // The three arrays must list the eight colours in the same order: the cached F-fields filled
    // at construction, the getters that read the file, and the defaults both must equal when no
    // file exists.
    const VclColor cached[]
        = { config.FOddRowColor, config.FEvenRowColor, config.FSelectedRowColor, config.FNotEditableColor,
              config.FActiveCellColor, config.FSelectedNodeColor, config.FErrorColor, config.FQDColor };
    const VclColor read[] = { config.GetOddRowColor(), config.GetEvenRowColor(), config.GetSelectedRowColor(),
        config.GetNotEditableColor(), config.GetActiveCellColor(), config.GetSelectedNodeColor(),
        config.GetErrorColor(), config.GetQDColor() };
    const VclColor expected[]
        = { kCream, kWindow, VclColor(0x00FFD9B3), kBlue, kBlue, VclColor(0x00FF8080), kRed, kMoneyGreen };
    for (int i = 0; i < 8; ++i) {
        // Streaming i names which of the eight colours failed.
        EXPECT_EQ(cached[i], expected[i]) << i;
        EXPECT_EQ(read[i], expected[i]) << i;
    }
    // The default bracket pairs "{}" and "[]" split into one cached character each.
    EXPECT_EQ(config.FCalcOpenChar, QStringLiteral("{"));
    EXPECT_EQ(config.FCalcCloseChar, QStringLiteral("}"));
    EXPECT_EQ(config.FNoteOpenChar, QStringLiteral("["));
    EXPECT_EQ(config.FNoteCloseChar, QStringLiteral("]"));
    // Construction and every read above must not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TSysConfigTest, HandWrittenFileReadsWithUnreadableValuesFallingBackAndNumbersKeptInRange)
{
    useFixture();
    const TSysConfig config(path);
    EXPECT_EQ(config.GetAutoSaveMinutes(), 5);
    EXPECT_EQ(config.GetKeepDeletedDays(), 0); // stored -2
    EXPECT_EQ(config.GetWebSite(), QStringLiteral("http://www.example.org/jss"));
    EXPECT_FALSE(config.GetChangeOnlyBH()); // "yes" is no number: the default
    EXPECT_FALSE(config.GetShowHintEveryDay());
    EXPECT_EQ(config.GetQuantityDecimal(), 10); // stored 12
    // Reading the decimals also sets the process value, to the clamped 10 rather than the stored
    // 12.
    EXPECT_EQ(QuantityDecimal(), 10);

    EXPECT_EQ(config.FOddRowColor, kMoneyGreen); // names without regard to case
    EXPECT_EQ(config.FEvenRowColor, VclColor(0xC0C0C0));
    EXPECT_EQ(config.FErrorColor, kRed); // "红色" does not read: default, and start-up goes on
    EXPECT_EQ(config.FQDColor, kMoneyGreen); // empty: default
    EXPECT_EQ(config.FSelectedNodeColor, kWindow); // decimal form of a system colour

    // Full-width brackets give whole characters; a single character both opens and closes.
    EXPECT_EQ(config.FCalcOpenChar, QStringLiteral("（"));
    EXPECT_EQ(config.FCalcCloseChar, QStringLiteral("）"));
    EXPECT_EQ(config.FNoteOpenChar, QStringLiteral("【"));
    EXPECT_EQ(config.FNoteCloseChar, QStringLiteral("【"));
    // Reading, including values that fell back or were clamped, leaves the file byte for byte as
    // copied.
    EXPECT_EQ(current(), original);
}

TEST_F(TSysConfigTest, SettersRoundTripAndKeepEveryOtherLine)
{
    useFixture();
    TSysConfig config(path);
    // A leap day and a time with seconds: the file text checked later, "2024-2-29 23:59:58", shows
    // the month unpadded and the seconds kept.
    const QDateTime purged(QDate(2024, 2, 29), QTime(23, 59, 58));
    config.SetChangeOnlyBH(true);
    config.SetAutoSaveMinutes(0);
    config.SetAutoBackup(false);
    config.SetLastPurgeDate(purged);
    config.SetKeepDeletedDays(30);
    config.SetGJKName(QStringLiteral("房建构件库"));
    config.SetShowToolBar(true);
    config.SetShowToolCaption(true);
    // The enum values are checked as plain numbers after the reread: Bottom reads as 1 and
    // ListView as 5.
    config.SetToolCaptionPosition(ToolCaptionPosition::Bottom);
    config.SetGridStyle(GridStyle::ListView);
    config.SetUseSkin(true);
    config.SetZipOnExport(false);
    config.SetShowHintEveryDay(true);
    config.SetHintEveryDayIndex(17);
    config.SetSortCol(4);
    config.SetSortDirection(1);
    config.SetDEKName(QStringLiteral("2013清单计价定额"));
    config.SetShowBZ(false);
    config.SetScriptFormat(true);
    config.SetNoteGJParam(true);
    config.SetShowBigImage(true);
    config.SetCurrentReport(QStringLiteral("工程量汇总表"));
    // Also sets the process decimals, which TearDown restores.
    config.SetQuantityDecimal(2);
    config.SetErrorColor(VclColor(0x00123456));

    const TSysConfig reread(path); // a second object sees it all through the file
    EXPECT_TRUE(reread.GetChangeOnlyBH());
    EXPECT_EQ(reread.GetAutoSaveMinutes(), 0);
    EXPECT_FALSE(reread.GetAutoBackup());
    EXPECT_EQ(reread.GetLastPurgeDate(), purged);
    EXPECT_EQ(reread.GetKeepDeletedDays(), 30);
    EXPECT_EQ(reread.GetGJKName(), QStringLiteral("房建构件库"));
    EXPECT_TRUE(reread.GetShowToolBar());
    EXPECT_TRUE(reread.GetShowToolCaption());
    EXPECT_EQ(reread.GetToolCaptionPosition(), 1);
    EXPECT_EQ(reread.GetGridStyle(), 5);
    EXPECT_TRUE(reread.GetUseSkin());
    EXPECT_FALSE(reread.GetZipOnExport());
    EXPECT_TRUE(reread.GetShowHintEveryDay());
    EXPECT_EQ(reread.GetHintEveryDayIndex(), 17);
    EXPECT_EQ(reread.GetSortCol(), 4);
    EXPECT_EQ(reread.GetSortDirection(), 1);
    EXPECT_EQ(reread.GetDEKName(), QStringLiteral("2013清单计价定额"));
    EXPECT_FALSE(reread.GetShowBZ());
    EXPECT_TRUE(reread.GetScriptFormat());
    EXPECT_TRUE(reread.GetNoteGJParam());
    EXPECT_TRUE(reread.GetShowBigImage());
    EXPECT_EQ(reread.GetCurrentReport(), QStringLiteral("工程量汇总表"));
    EXPECT_EQ(reread.GetQuantityDecimal(), 2);
    EXPECT_EQ(reread.FErrorColor, VclColor(0x00123456));

    // Booleans are "1"/"0"; keys that existed changed in place, the rest joined their sections.
    const QByteArray after = current();
    // Each expected line must appear exactly as GBK bytes with its CRLF ending; the date line
    // shows the written format.
    for (const char *line :
        { "仅修改定额编号=1\r\n", "自动备份工程=0\r\n", "每日提示=1\r\n", "导出时压缩工程=0\r\n",
            "错误颜色=$00123456\r\n", "工程量=2\r\n", "上次删除日期=2024-2-29 23:59:58\r\n" })
        EXPECT_TRUE(after.contains(gbk(QString::fromUtf8(line)))) << line;
    // The excluded lines are the fixture's originals for the keys set above, each still carrying
    // its '\r'; any other fixture line, including ones for keys the config does not know, must
    // survive in its old order.
    expectUntouchedLines(original, after,
        { gbk(QStringLiteral("自动保存时间间隔=5\r")), gbk(QStringLiteral("保留删除文件天数=-2\r")),
            gbk(QStringLiteral("仅修改定额编号=yes\r")), gbk(QStringLiteral("错误颜色=红色\r")),
            gbk(QStringLiteral("工程量=12\r")), gbk(QStringLiteral("每日提示=0\r")) });
    // A section the config has no setting for stays readable through the generic readString.
    EXPECT_EQ(reread.readString(QStringLiteral("用户自己的节"), QStringLiteral("说明"), {}),
        QStringLiteral("不要动我"));
    // Keys that were missing land in their own section, not after the next one.
    const qsizetype functions = after.indexOf(gbk(QStringLiteral("[功能设置]")));
    const qsizetype userSection = after.indexOf(gbk(QStringLiteral("[用户自己的节]")));
    const qsizetype newKey = after.indexOf(gbk(QStringLiteral("当前报表=工程量汇总表")));
    // The added key must land after its section header and before the next section, [用户自己的节].
    EXPECT_TRUE(functions < newKey && newKey < userSection);
}

TEST_F(TSysConfigTest, NumbersAreKeptInRangeOnWrite)
{
    TSysConfig config(path);
    // Rows run in order on one object, so the last decimals row, 6, is what the global holds at
    // the end. For 40000 minutes, 35791 is the largest count whose milliseconds fit an int: 35791
    // × 60000 = 2,147,460,000, while 35792 × 60000 = 2,147,520,000 exceeds 2,147,483,647.
    const struct
    {
        void (TSysConfig::*set)(int);
        int (TSysConfig::*get)() const;
        int given, kept;
    } cases[] = {
        { &TSysConfig::SetQuantityDecimal, &TSysConfig::GetQuantityDecimal, 11, 10 },
        { &TSysConfig::SetQuantityDecimal, &TSysConfig::GetQuantityDecimal, -1, 0 },
        { &TSysConfig::SetQuantityDecimal, &TSysConfig::GetQuantityDecimal, 6, 6 },
        { &TSysConfig::SetKeepDeletedDays, &TSysConfig::GetKeepDeletedDays, -5, 0 },
        { &TSysConfig::SetKeepDeletedDays, &TSysConfig::GetKeepDeletedDays, 0, 0 },
        { &TSysConfig::SetAutoSaveMinutes, &TSysConfig::GetAutoSaveMinutes, -1, 0 },
        // The autosave interval in milliseconds must fit the timer's int.
        { &TSysConfig::SetAutoSaveMinutes, &TSysConfig::GetAutoSaveMinutes, 40000, 35791 },
    };
    for (const auto &c : cases) {
        (config.*c.set)(c.given);
        // Streaming the given value identifies the failing row.
        EXPECT_EQ((config.*c.get)(), c.kept) << c.given;
    }
    EXPECT_EQ(QuantityDecimal(), 6);
}

TEST_F(TSysConfigTest, StoredNumbersOutsideTheirRangeReadAsKept)
{
    TSysConfig config(path);
    // writeString puts raw text into the file without a setter's clamping, so each row shows what
    // a getter makes of an out-of-range value already stored.
    const struct
    {
        const char *section, *key, *stored;
        int (TSysConfig::*get)() const;
        int read;
    } cases[] = {
        { "小数位设置", "工程量", "-3", &TSysConfig::GetQuantityDecimal, 0 },
        { "其他设置", "自动保存时间间隔", "99999999", &TSysConfig::GetAutoSaveMinutes, 35791 },
        { "其他设置", "保留删除文件天数", "-1", &TSysConfig::GetKeepDeletedDays, 0 },
        { "界面设置", "Grid风格", "5", &TSysConfig::GetGridStyle, 5 },
        { "界面设置", "Grid风格", "0", &TSysConfig::GetGridStyle, 0 },
        { "界面设置", "Grid风格", "6", &TSysConfig::GetGridStyle, 1 }, // no such look
        { "界面设置", "Grid风格", "-1", &TSysConfig::GetGridStyle, 1 },
        { "功能设置", "每日提示位置", "-4", &TSysConfig::GetHintEveryDayIndex, 0 },
        { "功能设置", "每日提示位置", "2", &TSysConfig::GetHintEveryDayIndex, 2 },
    };
    // Most numbers clamp to the nearer bound (-3 to 0, 99999999 to 35791), but a grid style
    // outside 0 to 5 reads as the default 1 instead, so -1 gives 1, not 0.
    for (const auto &c : cases) {
        config.writeString(
            QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.stored));
        // Rows for the same key overwrite one another, so only the current row's stored text
        // matters.
        EXPECT_EQ((config.*c.get)(), c.read) << c.key << "=" << c.stored;
    }
}

TEST_F(TSysConfigTest, EachColourSetterWritesItsKeyByNameOrHexAndRefreshesItsCache)
{
    TSysConfig config(path);
    // Each row names a setter, getter and cached field by member pointer, with the key under
    // [颜色设置] and the exact text expected there.
    const struct
    {
        void (TSysConfig::*set)(VclColor);
        VclColor (TSysConfig::*get)() const;
        VclColor TSysConfig::*field;
        const char *key;
        VclColor color;
        const char *text;
    } cases[] = {
        { &TSysConfig::SetOddRowColor, &TSysConfig::GetOddRowColor, &TSysConfig::FOddRowColor, "奇数行颜色",
            kCream, "clCream" },
        { &TSysConfig::SetEvenRowColor, &TSysConfig::GetEvenRowColor, &TSysConfig::FEvenRowColor,
            "偶数行颜色", VclColor(0x00FFD9B3), "$00FFD9B3" },
        { &TSysConfig::SetSelectedRowColor, &TSysConfig::GetSelectedRowColor, &TSysConfig::FSelectedRowColor,
            "选择行颜色", kWindow, "clWindow" },
        { &TSysConfig::SetNotEditableColor, &TSysConfig::GetNotEditableColor, &TSysConfig::FNotEditableColor,
            "无效编辑列颜色", VclColor::system(25), "$FF000019" },
        { &TSysConfig::SetActiveCellColor, &TSysConfig::GetActiveCellColor, &TSysConfig::FActiveCellColor,
            "活动单元格颜色", VclColor(VclColor::None), "clNone" },
        { &TSysConfig::SetSelectedNodeColor, &TSysConfig::GetSelectedNodeColor,
            &TSysConfig::FSelectedNodeColor, "选择节点颜色", kMoneyGreen, "clMoneyGreen" },
        { &TSysConfig::SetErrorColor, &TSysConfig::GetErrorColor, &TSysConfig::FErrorColor, "错误颜色",
            VclColor::fromRgb(1, 2, 3), "$00030201" },
        { &TSysConfig::SetQDColor, &TSysConfig::GetQDColor, &TSysConfig::FQDColor, "清单颜色", kBlue,
            "clBlue" },
    };
    // Colours with a name are written by name, the rest as "$" and eight hex digits with blue
    // above red: fromRgb(1, 2, 3) gives $00030201, and system(25) gives $FF000019, 25 being 0x19
    // in the low byte.
    for (const auto &c : cases) {
        (config.*c.set)(c.color);
        // The raw text is compared, not only the parsed colour.
        EXPECT_EQ(config.readString(QStringLiteral("颜色设置"), QString::fromUtf8(c.key), {}),
            QLatin1String(c.text));
        EXPECT_EQ((config.*c.get)(), c.color) << c.key;
        EXPECT_EQ(config.*c.field, c.color) << c.key;
    }
    // A fresh object fills its cached fields from the file at construction.
    const TSysConfig reread(path);
    for (const auto &c : cases)
        EXPECT_EQ(reread.*c.field, c.color) << c.key;
}

TEST_F(TSysConfigTest, CachedColoursChangeOnlyThroughTheirSetters)
{
    useFixture();
    TSysConfig config(path);
    config.SetErrorColor(kBlue);
    EXPECT_EQ(config.FErrorColor, kBlue);

    // A second IniFile writes the key behind the config's back: the cache keeps blue, while the
    // getter reads the file and sees clLime, 0x00FF00.
    ini::IniFile byHand(path);
    byHand.writeString(QStringLiteral("颜色设置"), QStringLiteral("错误颜色"), QStringLiteral("clLime"));
    EXPECT_EQ(config.FErrorColor, kBlue);
    EXPECT_EQ(config.GetErrorColor(), VclColor(0x00FF00));
}

TEST_F(TSysConfigTest, BracketSettersRefreshTheCachedCharacters)
{
    TSysConfig config(path);
    const struct
    {
        // Stored text and the open and close characters expected from it, as UTF-8; across the
        // rows the first character opens and the last closes, so "|x|" gives "|" for both and the
        // middle is ignored.
        const char *stored, *open, *close;
    } cases[] = {
        { "｛｝", "｛", "｝" },
        { "<>", "<", ">" },
        { "\xF0\xA0\x80\x80\xF0\xA0\x80\x81", "\xF0\xA0\x80\x80", "\xF0\xA0\x80\x81" }, // outside the BMP
        // One character, or the same character twice, both opens and closes: the value the
        // user chose is kept, never silently replaced by the default pair.
        { "(", "(", "(" },
        { "\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80" }, // one character of two UTF-16 units
        { "||", "|", "|" },
        { "|x|", "|", "|" },
        // Only an empty value falls back.
        { "", "{", "}" },
    };
    // The rows outside the BMP hold characters of two UTF-16 units each, so the split must take
    // whole characters; splitting by unit would give half a surrogate pair.
    for (const auto &c : cases) {
        config.SetCalcBrackets(QString::fromUtf8(c.stored));
        EXPECT_EQ(config.FCalcOpenChar, QString::fromUtf8(c.open)) << c.stored;
        EXPECT_EQ(config.FCalcCloseChar, QString::fromUtf8(c.close)) << c.stored;
        // The getter is only checked for the opening character.
        EXPECT_EQ(config.GetCalcOpenChar(), QString::fromUtf8(c.open)) << c.stored;
    }
    config.SetNoteBrackets(QStringLiteral("【】"));
    EXPECT_EQ(config.FNoteOpenChar, QStringLiteral("【"));
    EXPECT_EQ(config.FNoteCloseChar, QStringLiteral("】"));
    // A fresh object reads the stored pair back unchanged.
    EXPECT_EQ(TSysConfig(path).GetNoteBrackets(), QStringLiteral("【】"));
}

TEST_F(TSysConfigTest, SkinFileKeepsOnlyTheNameAndLivesUnderSkins)
{
    TSysConfig config(path);
    // With no key, the skin path is the program folder's skins folder with nothing after the
    // slash.
    EXPECT_EQ(config.GetSkinFile(), tmp.path() + QStringLiteral("/skins/"));
    // Only the file name of a Windows path is stored, as the raw read below shows.
    config.SetSkinFile(QStringLiteral("D:\\x\\blue.skn"));
    EXPECT_EQ(config.readString(QStringLiteral("界面设置"), QStringLiteral("皮肤文件"), {}),
        QStringLiteral("blue.skn"));
    EXPECT_EQ(config.GetSkinFile(), tmp.path() + QStringLiteral("/skins/blue.skn"));

    // Once a folder and file exist in other letter cases, lookup is expected to return their
    // spelling on disk, "Skins/Blue.SKN", for the stored "blue.skn".
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Skins")));
    ASSERT_TRUE(jss::test::writeAll(tmp.filePath(QStringLiteral("Skins/Blue.SKN")), "x"));
    EXPECT_EQ(config.GetSkinFile(), tmp.path() + QStringLiteral("/Skins/Blue.SKN"));
    // A Unix path also keeps only the name; green.skn does not exist, yet the existing "Skins"
    // folder spelling is used.
    config.SetSkinFile(QStringLiteral("/usr/share/green.skn"));
    EXPECT_EQ(config.GetSkinFile(), tmp.path() + QStringLiteral("/Skins/green.skn"));
}

// A setting accompanies other work, which a full disk must not stop: the value holds for the
// run, the failure is said once for a run of them, and the values go to the file with the
// first write that succeeds.
TEST_F(TSysConfigTest, AnUnwritableFileKeepsTheValuesForTheRunAndSaysSoOnce)
{
    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("系统设置.ini")));
    // Where the file should be there is a folder, so reading finds nothing and gives defaults, and
    // every write fails.
    TSysConfig config(path);
    QStringList told;
    // The callback collects each message so the number of notices can be checked.
    config.setWriteFailureNotice([&](const QString &message) { told << message; });
    EXPECT_EQ(config.GetAutoSaveMinutes(), 3);
    // Setters must not throw even though the write fails.
    EXPECT_NO_THROW(config.SetAutoSaveMinutes(5));
    EXPECT_NO_THROW(config.SetErrorColor(kBlue));
    EXPECT_NO_THROW(config.SetCurrentReport(QStringLiteral("工程量汇总表")));
    // The values live in memory for the run, in the getters and the cached field alike.
    EXPECT_EQ(config.GetAutoSaveMinutes(), 5);
    EXPECT_EQ(config.GetErrorColor(), kBlue);
    EXPECT_EQ(config.FErrorColor, kBlue);
    EXPECT_EQ(config.GetCurrentReport(), QStringLiteral("工程量汇总表"));
    // Three failed writes give one notice; joining the messages shows any extra ones.
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    // The message names the file with native separators.
    EXPECT_TRUE(
        told.first().contains(QStringLiteral("无法写入文件“%1”：").arg(QDir::toNativeSeparators(path))))
        << told.first().toStdString();
    // The failure stays pending until a write succeeds.
    EXPECT_TRUE(config.unsavedFailure().has_value());

    ASSERT_TRUE(QDir(tmp.path()).rmdir(QStringLiteral("系统设置.ini")));
    // The first write after the folder is gone carries the values held since the failure, so the
    // pending failure clears and the reread finds all four.
    config.SetShowToolBar(true);
    EXPECT_FALSE(config.unsavedFailure().has_value());
    const TSysConfig reread(path);
    EXPECT_EQ(reread.GetAutoSaveMinutes(), 5);
    EXPECT_EQ(reread.GetErrorColor(), kBlue);
    EXPECT_EQ(reread.GetCurrentReport(), QStringLiteral("工程量汇总表"));
    EXPECT_TRUE(reread.GetShowToolBar());

    // A failure after a write that succeeded is news again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("系统设置.ini")));
    // Two failures in a row after a success give a single new notice, bringing the total to two.
    config.SetShowToolBar(false);
    config.SetSortCol(2);
    EXPECT_EQ(told.size(), 2);
}

TEST(SysConfigGlobal, StartsEmpty)
{
    // Nothing in these tests assigns the global pointer; it is expected to hold null.
    EXPECT_EQ(SysConfig, nullptr);
}
