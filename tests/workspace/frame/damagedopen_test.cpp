// A project that does not read is told with its remedy: 恢复备份 when a backup of it is kept,
// an exported copy otherwise.
#include "workspace/WorkspaceFixture.h"

using namespace jss;

namespace {

class DamagedOpen : public test::WorkspaceFixture
{
};

TEST_F(DamagedOpen, TheMessageNamesTheRemedyThatIsThere)
{
    const QString file = writeProject();
    const QByteArray whole = test::readAll(file);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("工程文件/备份文件"))));
    const QString backup = path(QStringLiteral("工程文件/备份文件/综合办公楼0001.qv"));
    ASSERT_TRUE(test::writeAll(backup, whole));
    // Cut off in the middle, as a copy broken off or a disk that filled up would leave it.
    ASSERT_TRUE(test::writeAll(file, whole.left(whole.size() / 2)));

    const struct
    {
        bool backedUp;
        const char *remedy;
    } cases[] = {
        { true, "点“恢复备份”即可取回它" },
        { false, "这个工程没有备份" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remedy);
        if (!c.backedUp) {
            ASSERT_TRUE(QFile::remove(backup));
        }
        m_dialogs.service().clearShown();
        EXPECT_EQ(open(file), nullptr);
        ASSERT_EQ(m_dialogs.service().shown().size(), 1);
        const QString said = m_dialogs.service().shownTexts().constFirst();
        EXPECT_TRUE(said.contains(QStringLiteral("工程文件格式错误"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.remedy))) << said.toStdString();
    }
}

} // namespace
