// A new project: numbers, name and number checks, the plain file, the template row and the
// catalogue row whose key the project window receives.
#include "catalogue/CatalogueFixture.h"

#include "catalogue/manager/NewProjectFile.h"
#include "model/file/HeaderReader.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/jet/Query.h"
#include "services/store/ProjectNames.h"

using namespace jss;
using namespace jss::catalogue;

namespace {

using NewFile = test::CatalogueFixture;

QString templateName()
{
    jet::Query q(DM->ddSysQD);
    q.setSql(QStringLiteral("Select * from GCGK in '%1' Where blmc='GCMC'")
                 .arg(GetDataPath() + QStringLiteral("system.mdb")));
    q.open();
    return q.fieldByName(QStringLiteral("nr")).asString();
}

// One past the highest GC_ID, padded to four digits: an empty Manage gives "0001", key 41 gives
// "0042", and 9999 gives "10000", so a wider number is kept whole rather than cut.
TEST_F(NewFile, ProposedNumbersFollowTheHighestKey)
{
    EXPECT_EQ(proposedProjectNumber(), QStringLiteral("0001"));
    // The inserted rows stay, so the second check sees keys 41 and 9999 together and the highest
    // one decides.
    for (const auto &[key, number] : { std::pair { 41, "0042" }, { 9999, "10000" } }) {
        DM->ddManage.execute(QStringLiteral("Insert into Manage (GC_ID) values (%1)").arg(key));
        EXPECT_EQ(proposedProjectNumber(), QString::fromUtf8(number));
    }
}

TEST_F(NewFile, WritesAPlainProjectTheTemplateAndTheRow)
{
    // Number, name and stored password, with no overwrite callback: the fourth member is the
    // askOverwrite function assigned further down.
    NewProjectRequest r { QStringLiteral("0001"), QStringLiteral("未命名工程"), QStringLiteral("stored"),
        {} };
    const Expected<CreatedProject> created = createProject(r);
    ASSERT_TRUE(created) << created.message().toStdString();
    // The file name is the project name followed by its number and ".qv", placed in the project
    // folder.
    EXPECT_EQ(created->file, projectPath(QStringLiteral("未命名工程0001.qv")));
    EXPECT_TRUE(test::readAll(created->file).startsWith("<?xml"));
    TGCInfo header;
    LoadHeaderFromFile(header, created->file, false);
    EXPECT_EQ(header.GCBH(), QStringLiteral("0001"));
    EXPECT_EQ(header.PassWord(), QStringLiteral("stored"));
    EXPECT_EQ(header.Ver(), QStringLiteral("1.1"));
    EXPECT_EQ(templateName(), QStringLiteral("未命名工程"));
    // The returned id is the key of the catalogue row, because looking that row up gives back the
    // same file name.
    EXPECT_EQ(fileName(created->id), QStringLiteral("未命名工程0001.qv"));
    // The overview row of the name is read from the template just written.
    TQNNativeXML doc;
    TDXGCItem *item = doc.LoadProject(TQNNativeXML::ReadFileToStream(created->file, true));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GCGKList()->GCMC(), QStringLiteral("未命名工程"));
}

// The name may not hold a dot or an apostrophe, but a colon and a space pass. The number is
// refused with a slash, a dot or when empty.
TEST_F(NewFile, NamesAndNumbersThatCannotStandInAFileNameAreRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *number;
        const char *name;
        bool accepted;
    } cases[] = {
        { "0001", "a.b", false },
        { "0001", "it's", false },
        { "0001", "a:b c", true },
        { "00/1", "甲", false },
        { "0.1", "乙", false },
        { "", "丙", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Expected<CreatedProject> created
            = createProject({ QString::fromUtf8(c.number), QString::fromUtf8(c.name), {}, {} });
        EXPECT_EQ(created.ok(), c.accepted) << created.message().toStdString();
        if (!c.accepted) {
            // A refusal is reported as Invalid, which keeps it apart from the Cancelled kind that
            // a declined overwrite returns.
            EXPECT_EQ(created.kind(), ErrorKind::Invalid);
        }
    }
    // One row and the accepted name still in the template show that the cases refused after it
    // wrote neither a row nor a template.
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_EQ(templateName(), QStringLiteral("a:b c"));
}

TEST_F(NewFile, OverwritingKeepsTheFileUnlessAgreedAndGivesTheKeyOfTheRowWritten)
{
    const qint64 old = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    // The second project only adds a row with a higher key, so an id taken from the newest or
    // highest row would not match old.
    addProject(QStringLiteral("乙"), QStringLiteral("0002"));
    // These bytes are compared after the refused overwrite to prove that the file was left as it
    // was.
    const QByteArray before = test::readAll(projectPath(QStringLiteral("甲0001.qv")));

    int asked = 0;
    NewProjectRequest r { QStringLiteral("0001"), QStringLiteral("甲"), {}, [&] {
                             ++asked;
                             return false;
                         } };
    // A callback that returns false ends the create as Cancelled. It is asked exactly once, and
    // the old file stays.
    EXPECT_EQ(createProject(r).kind(), ErrorKind::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::readAll(projectPath(QStringLiteral("甲0001.qv"))), before);

    r.askOverwrite = [] { return true; };
    const Expected<CreatedProject> created = createProject(r);
    ASSERT_TRUE(created);
    // The rewritten row keeps its own key, which is not the highest.
    EXPECT_EQ(created->id, old);
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 2);
}

} // namespace

// 确定新建 in a folder whose bill library or catalogue was missing when the program started:
// the failure names the file that is missing, never an empty name.
TEST_F(NewFile, ADatabaseMissingSinceStartUpIsNamedWhenTheProjectIsMade)
{
    // Each case pairs a database file with the connection that should read it.
    const struct
    {
        const char *file;
        jet::Database &database;
    } cases[] = { { "Data/清单库.mdb", DM->ddSysQD }, { "Data/Manage.mdb", DM->ddManage } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = appPath(QString::fromUtf8(c.file));
        // As at start-up: nothing was ever attached.
        c.database.close();
        // With the connection closed and its name cleared, it looks as if nothing was attached at
        // start-up, so an error message cannot fall back on an old file name.
        c.database.setDatabaseName(QString());
        ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
        ASSERT_FALSE(OpenDatabase(c.database, file));
        QString said;
        // The failure may come back as an error in Expected or be thrown as Error. Either message
        // has to quote the full path.
        try {
            const Expected<CreatedProject> created
                = createProject({ QStringLiteral("0001"), QStringLiteral("未命名工程"), QString(), {} });
            said = created.message();
        } catch (const Error &e) {
            said = e.message();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("“%1”").arg(file))) << said.toStdString();
        // Moving the file back and reopening it lets the next case and the later tests find the
        // database attached.
        ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
        ASSERT_TRUE(OpenDatabase(c.database, file));
    }
}
