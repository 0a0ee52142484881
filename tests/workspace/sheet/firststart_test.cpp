// A first start with the libraries and the settings the program ships: no quota library is
// remembered yet, so one is chosen, and a quota number typed into the sheet finds its quota.
#include "SheetFixture.h"

#include "platform/jet/Query.h"
#include "services/config/TSysConfig.h"

using namespace jss;

namespace {

class FirstStart : public test::SheetFixture
{
protected:
    void SetUp() override
    {
        test::WorkspaceFixture::SetUp();
        const QString build = qEnvironmentVariable("JSS_BUILD_DIR");
        if (build.isEmpty())
            GTEST_SKIP() << "JSS_BUILD_DIR is not set";
        for (const char *name : { "Data/清单库.mdb", "Data/房屋建筑与装饰工程定额.dek" }) {
            const QString file = path(QString::fromUtf8(name));
            ASSERT_TRUE(
                QFile::copy(QDir(build).filePath(QStringLiteral("app/") + QString::fromUtf8(name)), file));
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        }
        const auto shipped = [](const char *name) {
            return test::readAll(test::dataPath(QStringLiteral("../../data/") + QString::fromUtf8(name)));
        };
        // The shipped settings, but for the tip of the day, whose window would wait for a user.
        QString settings = QString::fromUtf8(shipped("text/系统设置.ini"));
        ASSERT_TRUE(settings.contains(QStringLiteral("每日提示=1")));
        ASSERT_FALSE(settings.contains(QStringLiteral("定额库")));
        writeSettings(settings.replace(QStringLiteral("每日提示=1"), QStringLiteral("每日提示=0")));

        ASSERT_TRUE(OpenDatabase(DM->ddSysQD, path(QStringLiteral("Data/清单库.mdb"))));
        m_window = open(writeProject());
        ASSERT_NE(m_window, nullptr);
        sheet = m_window->dxtlQD;
        commands = m_window->sheetCommands;
        ASSERT_TRUE(test::showActive(*m_frame));
        settle();
    }

    QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text) const
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        return nullptr;
    }

    // A unit 办公楼 and in it a division 基础, each named through its command of the structure
    // tree; the division is left current, and its item of the tree in `item`.
    void addUnitAndDivision(QTreeWidgetItem *&item)
    {
        m_dialogs.service().enqueueText(QStringLiteral("办公楼"));
        action("acNewDWGC")->trigger();
        QTreeWidgetItem *unit = childNamed(m_window->tvGCStru->topLevelItem(0), QStringLiteral("办公楼"));
        ASSERT_NE(unit, nullptr);
        m_window->tvGCStru->setCurrentItem(unit);
        settle();
        m_dialogs.service().enqueueText(QStringLiteral("基础"));
        action("acNewFB")->trigger();
        // The structure tree is rebuilt after each command.
        unit = childNamed(m_window->tvGCStru->topLevelItem(0), QStringLiteral("办公楼"));
        QTreeWidgetItem *part = childNamed(unit, QStringLiteral("基础"));
        ASSERT_NE(part, nullptr);
        m_window->tvGCStru->setCurrentItem(part);
        settle();
        item = part;
    }
};

TEST_F(FirstStart, AQuotaLibraryIsChosenAndTypedQuotaNumbersFindTheirQuota)
{
    jet::Database library;
    ASSERT_TRUE(OpenDatabase(library, path(QStringLiteral("Data/房屋建筑与装饰工程定额.dek"))));
    jet::Query row(library);
    row.setSql(QStringLiteral("Select * from de Order by deid"));
    row.open();
    ASSERT_FALSE(row.eof());
    const QString number = row.fieldByName(QStringLiteral("debh")).asString();
    const QString name = row.fieldByName(QStringLiteral("demc")).asString();

    QTreeWidgetItem *part = nullptr;
    ASSERT_NO_FATAL_FAILURE(addUnitAndDivision(part));

    m_dialogs.service().clearShown();
    action("acAddDE")->trigger();
    typeInto(division()->GetQDList()->GetItem(0), "BH", QStringLiteral("010101001"));
    TQDItem *bill = division()->GetQDList()->GetItem(0);
    ASSERT_EQ(bill->MC(), QStringLiteral("平整场地"));
    focusCell(bill, "BH");
    action("acAddZXM")->trigger();
    settle();
    ASSERT_EQ(bill->GetDEList()->childCount(), 1);
    typeInto(bill->GetDEList()->GetItem(0), "BH", number);
    const TDEItem *quota = bill->GetDEList()->GetItem(0);
    EXPECT_EQ(quota->MC(), name);
    EXPECT_EQ(quota->DEK(), QStringLiteral("房屋建筑与装饰工程定额"));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty())
        << m_dialogs.service().shownTexts().join(u'|').toStdString();
    // The choice is remembered for the next start.
    EXPECT_EQ(TSysConfig(path(QStringLiteral("系统设置.ini"))).GetDEKName(),
        QStringLiteral("房屋建筑与装饰工程定额"));
}

// The road a new user takes from the README: a new division, a click into its empty sheet, a
// bill code typed and Enter. Typing where no division is shown says where bills go.
TEST_F(FirstStart, ABillCodeTypedIntoANewDivisionsEmptySheetStartsItsFirstBill)
{
    QTreeWidgetItem *part = nullptr;
    ASSERT_NO_FATAL_FAILURE(addUnitAndDivision(part));
    ASSERT_NE(sheet->bills(), nullptr);
    ASSERT_EQ(sheet->nodeCount(), 0);

    m_dialogs.service().clearShown();
    ASSERT_TRUE(test::showActive(*m_frame));
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(QApplication::focusWidget(), sheet);
    typeAndEnter(QStringLiteral("010101001"));
    ASSERT_EQ(division()->GetQDList()->childCount(), 1);
    const TQDItem *bill = division()->GetQDList()->GetItem(0);
    // Numbered on from the bills of that code elsewhere in the project.
    EXPECT_TRUE(bill->BH().startsWith(QStringLiteral("010101001"))) << bill->BH().toStdString();
    EXPECT_EQ(bill->MC(), QStringLiteral("平整场地"));
    EXPECT_EQ(cell(bill, "MC"), QStringLiteral("平整场地"));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty())
        << m_dialogs.service().shownTexts().join(u'|').toStdString();

    // With a row there, keys go to its cells as before: no second bill.
    focusCell(bill, "MC");
    typeAndEnter(QStringLiteral("场地平整"));
    EXPECT_EQ(division()->GetQDList()->childCount(), 1);

    // The division deleted, the sheet shows none: typing into it says what to do.
    m_window->tvGCStru->setCurrentItem(part);
    settle();
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    action("acDeleteGC")->trigger();
    settle();
    ASSERT_EQ(sheet->bills(), nullptr);
    ASSERT_EQ(sheet->nodeCount(), 0);
    m_dialogs.service().clearShown();
    ASSERT_TRUE(test::showActive(*m_frame));
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(QApplication::focusWidget(), sheet);
    QTest::keyClick(sheet, Qt::Key_0, Qt::NoModifier);
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList { QStringLiteral("请先在左边的工程结构中选中一个分部，再在表格中输入清单编码。") });
    EXPECT_EQ(sheet->nodeCount(), 0);
}

} // namespace
