// A project window beside the library maintenance windows, as a user meets them: each window
// keeps the library it shows, and a library row deleted in a maintenance window is refused
// by the project window's grid instead of inserting an empty item.
#include "workspace/navigator/NavigatorFixture.h"

#include "catalogue/libraries/TfrmWHDEK.h"
#include "catalogue/libraries/TfrmWHQDK.h"
#include "platform/ui/DBTreeView.h"
#include "services/config/TSysConfig.h"
#include "services/ui/QDLibraryTree.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/QDNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

using namespace jss;

namespace {

class WindowLibraries : public test::NavigatorFixture
{
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        child = openProject();
        ASSERT_NE(child, nullptr);
        de = child->ensureDENavigator();
    }

    // Chooses a combo entry with the arrow keys, as a user does.
    static void chooseByKeys(QComboBox &combo, const QString &text)
    {
        const int target = combo.findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo.setFocus();
        while (combo.currentIndex() != target) {
            const int before = combo.currentIndex();
            QTest::keyClick(&combo, before < target ? Qt::Key_Down : Qt::Key_Up);
            // A choice the window refused puts the combo back.
            if (combo.currentIndex() == before)
                return;
        }
    }

    // Clicks a chapter of the quota page's tree.
    void clickChapter(const QString &key)
    {
        for (QTreeWidgetItemIterator it(de->dxdtList); *it; ++it)
            if (ui::DBTreeView::keyOf(*it) == key) {
                de->dxdtList->scrollToItem(*it);
                QTest::mouseClick(
                    de->dxdtList->viewport(), Qt::LeftButton, {}, de->dxdtList->visualItemRect(*it).center());
                return;
            }
        ADD_FAILURE() << key.toStdString();
    }

    void showQuotaPage()
    {
        child->pgcDE->setCurrentWidget(child->tsDE);
        QCoreApplication::processEvents();
    }

    // The maintenance window shown on its own and active; the project window is made active
    // again before the test goes on there.
    template<class Window> std::unique_ptr<Window> openMaintenance()
    {
        auto w = std::make_unique<Window>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    void backToProject()
    {
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame.get());
        QCoreApplication::processEvents();
    }

    QStringList quotaCodes() const { return column(*de->asgSysDE, QStringLiteral("debh")); }

    TfrmChild *child = nullptr;
    DENavigator *de = nullptr;
};

TEST_F(WindowLibraries, QuotaMaintenanceLeavesTheProjectWindowsLibrary)
{
    showQuotaPage();
    // The project window shows the library the maintenance window does not open first.
    auto probe = openMaintenance<TfrmWHDEK>();
    const QString first = probe->cmbDEZY->currentText();
    probe.reset();
    backToProject();
    const QString other = first == QStringLiteral("土建") ? QStringLiteral("安装") : QStringLiteral("土建");
    chooseByKeys(*de->cmbDEK, other);
    const QChar prefix = other == QStringLiteral("土建") ? u'A' : u'C';
    clickChapter(QStringLiteral("2"));
    ASSERT_FALSE(quotaCodes().isEmpty());

    auto maintenance = openMaintenance<TfrmWHDEK>();
    EXPECT_EQ(maintenance->cmbDEZY->currentText(), first);
    backToProject();

    // The grid's row is what is inserted, and the chapters still refill the grid.
    sheet.focused = bill(0);
    const QString shown = de->asgSysDE->cellText(ColumnIndexByID(QStringLiteral("debh"), *de->asgSysDE), 1);
    doubleClickRow(*de->asgSysDE, 1);
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
    ASSERT_GE(bill(0)->GetDEList()->childCount(), 1);
    EXPECT_EQ(bill(0)->GetDEList()->GetItem(0)->BH(), shown);
    EXPECT_EQ(bill(0)->GetDEList()->GetItem(0)->BH().at(0), prefix);
    EXPECT_EQ(bill(0)->GetDEList()->GetItem(0)->DEK(), other);
    clickChapter(QStringLiteral("3"));
    EXPECT_EQ(quotaCodes().size(), 5);
    EXPECT_EQ(quotaCodes().constFirst(), QString(prefix) + QStringLiteral("-8"));
    EXPECT_EQ(de->cmbDEK->currentText(), other);
    EXPECT_EQ(SysConfig->GetDEKName(), other);
}

TEST_F(WindowLibraries, AQuotaDeletedInMaintenanceIsRefusedByTheProjectGrid)
{
    // The maintenance window deletes a quota's material rows with it.
    test::runSql(path(QStringLiteral("Data/土建.dek")),
        "CREATE TABLE HL (ID INTEGER PRIMARY KEY AUTOINCREMENT, deid TEXT, CLID TEXT, CLBZ1 REAL);");
    showQuotaPage();
    chooseByKeys(*de->cmbDEK, QStringLiteral("土建"));
    clickChapter(QStringLiteral("2"));
    ASSERT_EQ(quotaCodes().constFirst(), QStringLiteral("A-1"));

    auto maintenance = openMaintenance<TfrmWHDEK>();
    chooseByKeys(*maintenance->cmbDEZY, QStringLiteral("土建"));
    // 1.1's first quota is the first row of the maintenance window's first chapter too.
    ASSERT_EQ(maintenance->asgWHDEK->cellText(1, 1), QStringLiteral("A-1"));
    maintenance->asgWHDEK->selectRowRange(1, 1);
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    maintenance->findChild<QAction *>(QStringLiteral("acDEDelete"))->trigger();
    EXPECT_EQ(m_dialogs.service().shownTexts(), QStringList { QStringLiteral("是否确定删除选择的定额？") });
    EXPECT_EQ(maintenance->asgWHDEK->cellText(1, 1), QStringLiteral("A-2"));
    m_dialogs.service().clearShown();
    backToProject();

    sheet.focused = bill(0);
    const int before = bill(0)->GetDEList()->childCount();
    doubleClickRow(*de->asgSysDE, 1);
    EXPECT_EQ(bill(0)->GetDEList()->childCount(), before);
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList {
            QStringLiteral("这条定额已不在定额库中（可能已被删除），没有增加。请重新查询定额库。") });
    // Rows still in the library go in as before.
    m_dialogs.service().clearShown();
    doubleClickRow(*de->asgSysDE, 2);
    EXPECT_EQ(bill(0)->GetDEList()->childCount(), before + 1);
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

TEST_F(WindowLibraries, ABillDeletedInMaintenanceIsRefusedByTheProjectGrid)
{
    // The maintenance window deletes a bill's work contents and features with it.
    test::runSql(path(QStringLiteral("Data/清单库.mdb")),
        "CREATE TABLE QDZY (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT, CT_ID INTEGER, GC_NR TEXT);"
        "CREATE TABLE XMTZ (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT, TZ_NA TEXT);");
    QDNavigator *qd = child->qdNavigator;
    qd->cmbSysQDField->setCurrentIndex(0);
    qd->edtSysQDValue->setFocus();
    QTest::keyClicks(qd->edtSysQDValue, QStringLiteral("0104010"));
    ASSERT_EQ(column(*qd->asgSysQD, QStringLiteral("QD_NO")), QStringList { QStringLiteral("010401003") });

    auto maintenance = openMaintenance<TfrmWHQDK>();
    auto *text = maintenance->findChild<QLineEdit *>(QStringLiteral("edtQD_SX"));
    maintenance->findChild<QComboBox *>(QStringLiteral("cmbSelectField"))->setCurrentIndex(0);
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("010401003"));
    ASSERT_EQ(maintenance->asgWHQDK->cellText(1, 1), QStringLiteral("010401003"));
    maintenance->asgWHQDK->selectRowRange(1, 1);
    m_dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    maintenance->findChild<QAction *>(QStringLiteral("acDeleteQD"))->trigger();
    m_dialogs.service().clearShown();
    backToProject();

    const int before = division()->GetQDList()->childCount();
    sheet.focused = bill(0);
    doubleClickRow(*qd->asgSysQD, 1);
    EXPECT_EQ(division()->GetQDList()->childCount(), before);
    EXPECT_EQ(m_dialogs.service().shownTexts(),
        QStringList {
            QStringLiteral("这条清单已不在清单库中（可能已被删除），没有增加。请重新查询清单库。") });
}

TEST_F(WindowLibraries, ADamagedLibraryIsRefusedByNameAndThePreviousOneStays)
{
    showQuotaPage();
    ASSERT_EQ(de->cmbDEK->currentText(), QStringLiteral("土建"));
    // Made after the page listed the libraries, as a file damaged in use would be.
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("Data/地区/安装.dek")), QByteArray(4096, 'x')));
    clickChapter(QStringLiteral("2"));
    chooseByKeys(*de->cmbDEK, QStringLiteral("安装"));

    ASSERT_EQ(m_dialogs.service().shownTexts().size(), 1);
    const QString message = m_dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(message.startsWith(QStringLiteral("定额库“安装”无法打开。仍使用定额库“土建”。")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Data/地区/安装.dek"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("//"))) << message.toStdString();
    // The library shown stays, under its own name, and so does the setting.
    EXPECT_EQ(de->cmbDEK->currentText(), QStringLiteral("土建"));
    EXPECT_EQ(SysConfig->GetDEKName(), QStringLiteral("土建"));
    EXPECT_EQ(TSysConfig(path(QStringLiteral("系统设置.ini"))).GetDEKName(), QStringLiteral("土建"));
    EXPECT_EQ(quotaCodes().constFirst(), QStringLiteral("A-1"));

    // Search and insert go on with it.
    m_dialogs.service().clearShown();
    de->cmbSysDEField->setCurrentIndex(0);
    de->edtSysDEValue->setFocus();
    QTest::keyClicks(de->edtSysDEValue, QStringLiteral("A-69"));
    ASSERT_EQ(quotaCodes(), QStringList { QStringLiteral("A-69") });
    sheet.focused = bill(0);
    doubleClickRow(*de->asgSysDE, 1);
    EXPECT_EQ(bill(0)->GetDEList()->GetItem(0)->BH(), QStringLiteral("A-69"));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty());
}

} // namespace
