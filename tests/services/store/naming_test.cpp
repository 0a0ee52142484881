// Folders, project file names and numbers, and the catalogue rows that describe projects.
#include "StoreFixture.h"

#include "platform/base/Error.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"

#include <QFileInfo>

using namespace jss;

namespace {

using Naming = test::StoreFixture;

// Once Data is renamed to data, the data and library routines still find the folder in lowercase.
// Each routine returns app.path(), a '/', and its folder with a trailing separator. GetAppPath
// ends in just the separator.
TEST_F(Naming, FoldersEndInASeparatorAndAreFoundInAnyLetterCase)
{
    ASSERT_TRUE(QDir(app.path()).rename(QStringLiteral("Data"), QStringLiteral("data")));
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("报表/报表文件")));
    const struct
    {
        // A routine taking no arguments, called once per case.
        QString (*routine)();
        QString expected;
    } cases[] = {
        { GetAppPath, QString() },
        { GetDataPath, QStringLiteral("data/") },
        { GetLibraryPath, QStringLiteral("data/") },
        { GetProjectPath, QStringLiteral("工程文件/") },
        { GetBackupPath, QStringLiteral("工程文件/备份文件/") },
        { GetRecyclePath, QStringLiteral("工程文件/删除文件/") },
        { GetProjectTempPath, QStringLiteral("工程文件/Temp/") },
        { GetReportPath, QStringLiteral("报表/") },
        { GetReportFilePath, QStringLiteral("报表/报表文件/") },
        { GetReportBackupPath, QStringLiteral("报表/备份/") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.routine(), app.path() + QLatin1Char('/') + c.expected);
}

// ForceDirs makes every missing level and accepts a trailing separator and a backslash-separated
// path. It returns false when a plain file occupies the path or one of its parents.
TEST_F(Naming, ForceDirsMakesMissingParentsAndFailsWhereAFileStands)
{
    EXPECT_TRUE(ForceDirs(appPath(QStringLiteral("a/b/c/"))));
    EXPECT_TRUE(QFileInfo(appPath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(ForceDirs(appPath(QStringLiteral("a\\b"))));
    ASSERT_TRUE(test::writeAll(appPath(QStringLiteral("f")), "x"));
    EXPECT_FALSE(ForceDirs(appPath(QStringLiteral("f"))));
    EXPECT_FALSE(ForceDirs(appPath(QStringLiteral("f/g"))));
}

// Two successive names differ, start with ~SM in the project temp folder, and point at no existing
// file.
TEST_F(Naming, TemporaryNamesLieInTheTempFolderAndAreFree)
{
    const QString first = NewTempFileName();
    const QString second = NewTempFileName();
    for (const QString &name : { first, second }) {
        EXPECT_TRUE(name.startsWith(GetProjectTempPath() + QStringLiteral("~SM"))) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(name));
    }
    EXPECT_NE(first, second);

    // With a file standing where the project folder belongs, the temp folder cannot be made, and
    // NewTempFileName throws an Error quoting the temp path.
    ASSERT_TRUE(QDir(appPath(QStringLiteral("工程文件"))).removeRecursively());
    ASSERT_TRUE(test::writeAll(appPath(QStringLiteral("工程文件")), "a file where the folder belongs"));
    try {
        NewTempFileName();
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "no error raised";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法创建文件夹“%1”。").arg(GetProjectTempPath()));
    }
}

// FormatProjectNumber pads to four digits without cutting longer numbers: 7 gives 0007 and 12345
// stays 12345.
TEST_F(Naming, NumbersNamesAndPrefixes)
{
    for (const auto &[n, text] :
        { std::pair<qint64, const char *> { 0, "0000" }, { 7, "0007" }, { 12, "0012" }, { 12345, "12345" } })
        EXPECT_EQ(FormatProjectNumber(n), QString::fromLatin1(text));

    EXPECT_EQ(ProjectFilePath(QStringLiteral("0008"), QStringLiteral("综合楼")),
        projectPath(QStringLiteral("综合楼0008.qv")));

    // ProjectNamePrefix drops the folders (either separator), the extension and the trailing
    // digits. A1B2.qv gives A1B, 2016.qv gives an empty prefix, and /a.b/工程 gives 工程 because the
    // dot belongs to a folder.
    const struct
    {
        const char *path;
        const char *prefix;
    } prefixes[] = {
        { "/app/工程文件/删除文件/综合楼00080003.zqv", "综合楼" },
        { "C:\\jss\\工程文件\\工程0003.qv", "工程" },
        { "2016.qv", "" },
        { "A1B2.qv", "A1B" },
        { "无编号.qv", "无编号" },
        { "/a.b/工程", "工程" },
    };
    for (const auto &p : prefixes)
        EXPECT_EQ(ProjectNamePrefix(QString::fromUtf8(p.path)), QString::fromUtf8(p.prefix)) << p.path;
}

// Each listed character is refused in the middle of a name, the control characters, DEL, NUL and
// 0x1F among them.
TEST_F(Naming, ValidProjectNamesAreTestedOnWholeCharacters)
{
    for (QChar c : QStringLiteral("\\/.;*?|<>'\r\n\t\x7f") + QChar(0) + QChar(0x1F))
        EXPECT_FALSE(IsValidProjectName(QStringLiteral("综合") + c + QStringLiteral("楼"))) << c.toLatin1();
    // 乗 and 亅 end in the bytes of "\" and "|" in GBK; as characters they are fine.
    ASSERT_EQ(test::gbk(QStringLiteral("乗")).at(1), '\\');
    ASSERT_EQ(test::gbk(QStringLiteral("亅")).at(1), '|');
    // Double quotes, &, spaces, # and the empty name are all accepted.
    for (const QString &name : { QStringLiteral("乗"), QStringLiteral("亅楼"), QStringLiteral("A\"B"),
             QStringLiteral("甲&乙"), QStringLiteral("综合楼 2#"), QString() })
        EXPECT_TRUE(IsValidProjectName(name)) << name.toStdString();
}

// MaxProjectNumber gives the highest GC_ID in the padded form: 0000 for an empty table, then 0007
// after key 7 and 12345 after key 12345.
TEST_F(Naming, MaxProjectNumberFollowsTheHighestKey)
{
    EXPECT_EQ(MaxProjectNumber(), QStringLiteral("0000"));
    for (const auto &[key, expected] : { std::pair<int, const char *> { 7, "0007" }, { 12345, "12345" } }) {
        DM->ddManage.execute(QStringLiteral("Insert into Manage (GC_ID, GC_NA) values (%1, 'x')").arg(key));
        EXPECT_EQ(MaxProjectNumber(), QString::fromLatin1(expected));
    }
}

TEST_F(Naming, ProjectPathByIdTakesTheFileNameOfTheRow)
{
    const qint64 plain
        = addRow(QStringLiteral("综合楼"), QStringLiteral("0001"), QStringLiteral("综合楼0001.qv"));
    const qint64 windows
        = addRow(QStringLiteral("办公楼"), QStringLiteral("0002"), QStringLiteral("D:\\old\\办公楼0002.qv"));
    EXPECT_EQ(ProjectPathByID(plain), projectPath(QStringLiteral("综合楼0001.qv")));
    EXPECT_EQ(ProjectPathByID(windows), projectPath(QStringLiteral("办公楼0002.qv")));
    EXPECT_EQ(ProjectPathByID(999), GetProjectPath());
}

// WriteManageRow stores the name, the number, the bare file name and both dates.
TEST_F(Naming, WriteManageRowAppendsOrUpdatesTheRowOfTheFile)
{
    TGCInfo header;
    header.SetGCMC(QStringLiteral("综合楼"));
    header.SetGCBH(QStringLiteral("0003"));
    header.SetCreateDate(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    header.SetLastUseDate(QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10)));
    const QString file = projectPath(QStringLiteral("综合楼0003.qv"));

    const qint64 first = WriteManageRow(header, file, true);
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), first, QStringLiteral("GC_NA")), QStringLiteral("综合楼"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), first, QStringLiteral("GC_NO")), QStringLiteral("0003"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), first, QStringLiteral("FilePath")),
        QStringLiteral("综合楼0003.qv"));
    jet::Query q(DM->ddManage);
    q.setSql(QStringLiteral("Select * from Manage Where GC_ID=%1").arg(first));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CreateDate")).asDateTime(), header.CreateDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("LastUseDate")).asDateTime(), header.LastUseDate());

    header.SetGCMC(QStringLiteral("综合楼二期"));
    // With the third argument true, a second write for the same file updates the existing row and
    // returns its id.
    EXPECT_EQ(WriteManageRow(header, file, true), first);
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_EQ(
        rowValue(QStringLiteral("Manage"), first, QStringLiteral("GC_NA")), QStringLiteral("综合楼二期"));

    // With false, a new row with a new id is appended even for the same file.
    const qint64 second = WriteManageRow(header, file, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 2);

    // A file name holding a quote enters the statement as text.
    EXPECT_GT(WriteManageRow(header, projectPath(QStringLiteral("O'Neil0004.qv")), true), second);
}

} // namespace
