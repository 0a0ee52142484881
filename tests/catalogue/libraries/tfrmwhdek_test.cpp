// The quota library maintenance window: libraries found below the data folder, chapters in
// key order, searches, edits written back at once, deletes with the material rows, and the
// frame's command bringing the one window back.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "OtherWriter.h"
#include "catalogue/libraries/TfrmWHDEK.h"
#include "platform/ui/DBTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>

#include <functional>

#include <sys/stat.h>

using namespace jss;

namespace {

class QuotaWindow : public test::MaintenanceFixture
{
protected:
    static std::unique_ptr<TfrmWHDEK> open() { return openWindow<TfrmWHDEK>(); }

    QString de(const QString &field, const QString &where = QStringLiteral("1=1"))
    {
        return column(library(),
            QStringLiteral("Select * from de Where ") + where + QStringLiteral(" Order by deid"), field);
    }

    // The 建筑 library, read on a connection of the test's own.
    jet::Database &library()
    {
        if (!m_library.isOpen()) {
            EXPECT_TRUE(OpenDatabase(m_library, appPath(QStringLiteral("Data/建筑.dek"))));
        }
        return m_library;
    }
    jet::Database m_library;

    static QString keys(const ui::StringGrid &grid, int first, int last)
    {
        QStringList k;
        for (int r = first; r <= last && r < grid.rowCount(); ++r)
            k << grid.cellText(1, r);
        return k.join(QLatin1Char(','));
    }
};

TEST_F(QuotaWindow, ListsEveryLibraryAndAttachesTheFileFound)
{
    auto w = open();
    ASSERT_EQ(w->cmbDEZY->count(), 2);
    const int sub = w->cmbDEZY->findText(QStringLiteral("电气"));
    ASSERT_GE(sub, 0);
    EXPECT_TRUE(w->libraryFiles().at(sub).endsWith(QStringLiteral("安装/电气.dek")));

    // A library in a subfolder is read from there: its own chapters show, not the last ones.
    w->cmbDEZY->setCurrentIndex(sub);
    ASSERT_GT(w->dxdtList->topLevelItemCount(), 0);
    EXPECT_EQ(w->dxdtList->topLevelItem(0)->text(0), QStringLiteral("一、配管"));
    EXPECT_TRUE(w->library().databaseName().endsWith(QStringLiteral("电气.dek")));
    EXPECT_EQ(w->asgWHDEK->cellText(1, 1), QStringLiteral("1-1"));

    w->cmbDEZY->setCurrentIndex(1 - sub);
    EXPECT_EQ(w->dxdtList->topLevelItem(0)->text(0), QStringLiteral("一、土石方"));
}

TEST_F(QuotaWindow, ChapterShowsItsCountOrFiftyInKeyOrder)
{
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    // Chapters in their own order, the first selected with its three quotas.
    ASSERT_EQ(w->dxdtList->topLevelItemCount(), 2);
    EXPECT_EQ(w->dxdtList->topLevelItem(1)->text(0), QStringLiteral("二、混凝土"));
    ui::StringGrid &grid = *w->asgWHDEK;
    EXPECT_EQ(
        test::MaintenanceFixture::gridColumn(grid, 1).join(QLatin1Char(',')), QStringLiteral("1-1,1-2,1-3"));
    EXPECT_EQ(grid.cellText(0, 3), QStringLiteral("3"));

    // Count 0: the first 50 quotas from the chapter's first key on.
    w->dxdtList->setCurrentItem(w->dxdtList->topLevelItem(1));
    const QStringList shown = test::MaintenanceFixture::gridColumn(grid, 1);
    ASSERT_EQ(shown.size(), 50);
    EXPECT_EQ(shown.first(), QStringLiteral("2-1"));
    EXPECT_EQ(shown.last(), QStringLiteral("2-50"));
}

TEST_F(QuotaWindow, SearchByFieldWordsAndExactMatch)
{
    const SearchCase cases[] = {
        { 1, "砖 墙", false, "1-1" }, // every word, in number order
        { 1, "砖", false, "1-1,1-2" },
        { 0, "1-", false, "1-1,1-2,1-3" },
        { 2, "sx3", false, "1-3" }, // letter case does not matter
        { 1, "砖基础", true, "1-2" },
        { 1, "砖", true, "" },
        { 1, "", true, "" }, // only empty names match an empty exact search
        { 1, "it's", false, "" }, // a quote stays text
        { 1, "混凝土6_", false, "" },
    };
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    expectSearches(*w, "edtDE_SX", cases);
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

TEST_F(QuotaWindow, EditsAreWrittenAtOnceAndLeaveTheInitials)
{
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    ui::StringGrid &grid = *w->asgWHDEK;
    typeCell(grid, 2, 1, QStringLiteral("多孔砖墙"));
    typeCell(grid, 1, 1, QStringLiteral("1-1a"));
    typeCell(grid, 3, 2, QStringLiteral("10m3"));
    EXPECT_EQ(de(QStringLiteral("demc"), QStringLiteral("deid='000001'")), QStringLiteral("多孔砖墙"));
    EXPECT_EQ(de(QStringLiteral("desx"), QStringLiteral("deid='000001'")), QStringLiteral("SX1"));
    EXPECT_EQ(de(QStringLiteral("debh"), QStringLiteral("deid='000001'")), QStringLiteral("1-1a"));
    EXPECT_EQ(de(QStringLiteral("dedw"), QStringLiteral("deid='000002'")), QStringLiteral("10m3"));
    // The pinyin column is not the user's to type.
    EXPECT_FALSE(grid.canEditCell(4, 1));
}

TEST_F(QuotaWindow, DeleteRemovesMaterialsAndQuotasThenRefills)
{
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    ui::StringGrid &grid = *w->asgWHDEK;

    grid.selectRowRange(1, 2);
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    w->findChild<QAction *>(QStringLiteral("acDEDelete"))->trigger();
    EXPECT_EQ(
        de(QStringLiteral("deid"), QStringLiteral("deid<'000004'")), QStringLiteral("000001,000002,000003"));

    grid.selectRowRange(1, 2);
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    w->findChild<QAction *>(QStringLiteral("acDEDelete"))->trigger();
    EXPECT_EQ(dialogs.service().shownTexts().last(), QStringLiteral("是否确定删除选择的定额？"));
    EXPECT_EQ(de(QStringLiteral("deid"), QStringLiteral("deid<'000004'")), QStringLiteral("000003"));
    EXPECT_EQ(column(library(), QStringLiteral("Select * from HL Order by ID"), QStringLiteral("deid")),
        QStringLiteral("000003"));
    // The same statement again: the chapter's first three rows from its first key on.
    EXPECT_EQ(keys(grid, 1, 3), QStringLiteral("1-3,2-1,2-2"));
}

// A quota and its materials go together: when the quota's own row cannot go, its materials stay.
TEST_F(QuotaWindow, DeletingAQuotaThatCannotGoKeepsItsMaterials)
{
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    const QString materials
        = column(library(), QStringLiteral("Select * from HL Order by ID"), QStringLiteral("deid"));
    test::runSql(appPath(QStringLiteral("Data/建筑.dek")),
        "CREATE TRIGGER keep2 BEFORE DELETE ON de WHEN old.deid='000002' BEGIN SELECT RAISE(ABORT, 'kept'); "
        "END;");
    w->asgWHDEK->selectRowRange(1, 2);
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    w->findChild<QAction *>(QStringLiteral("acDEDelete"))->trigger();
    EXPECT_EQ(
        de(QStringLiteral("deid"), QStringLiteral("deid<'000004'")), QStringLiteral("000001,000002,000003"));
    EXPECT_EQ(
        column(library(), QStringLiteral("Select * from HL Order by ID"), QStringLiteral("deid")), materials);
}

// Another program writing the library refuses the edit: after the message the cell shows what
// the library holds, not the text that was never saved.
TEST_F(QuotaWindow, ARefusedEditShowsWhatTheLibraryHoldsAgain)
{
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    w->library().setBusyTimeout(50);
    ui::StringGrid &grid = *w->asgWHDEK;
    const QString before = grid.cellText(2, 1);
    ASSERT_FALSE(before.isEmpty());
    {
        test::OtherWriter other(appPath(QStringLiteral("Data/建筑.dek")));
        typeCell(grid, 2, 1, QStringLiteral("多孔砖墙"));
        ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
        EXPECT_TRUE(dialogs.service().shownTexts().constFirst().contains(QStringLiteral("正被其他程序使用")));
        EXPECT_EQ(grid.cellText(2, 1), before);
    }
    EXPECT_EQ(de(QStringLiteral("demc"), QStringLiteral("deid='000001'")), before);
}

TEST_F(QuotaWindow, CommandBringsTheOneWindowBack)
{
    test::MdiHost host;
    host.frame.show();
    ShowQuotaLibraryMaintenance(host);
    ASSERT_EQ(host.area->subWindowList().size(), 1);
    QMdiSubWindow *sub = host.area->subWindowList().constFirst();
    EXPECT_EQ(sub->widget()->objectName(), QStringLiteral("frmWHDEK"));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("定额库维护"));
    sub->showMinimized();

    ShowQuotaLibraryMaintenance(host);
    ASSERT_EQ(host.area->subWindowList().size(), 1);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(host.area->activeSubWindow(), sub);

    // Closing frees the window; the command then makes a new one.
    QPointer<QWidget> first = sub->widget();
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ShowQuotaLibraryMaintenance(host);
    EXPECT_EQ(host.area->subWindowList().size(), 1);
}

TEST_F(QuotaWindow, NoLibraryShowsNothingAndStaysOpen)
{
    ASSERT_TRUE(QFile::remove(appPath(QStringLiteral("Data/建筑.dek"))));
    ASSERT_TRUE(QDir(appPath(QStringLiteral("Data/安装"))).removeRecursively());
    auto w = open();
    EXPECT_EQ(w->cmbDEZY->count(), 0);
    EXPECT_EQ(w->dxdtList->topLevelItemCount(), 0);
    w->findChild<QLineEdit *>(QStringLiteral("edtDE_SX"))->setText(QStringLiteral("砖"));
    EXPECT_TRUE(test::MaintenanceFixture::gridColumn(*w->asgWHDEK, 1).isEmpty());
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

TEST_F(QuotaWindow, ADamagedLibraryIsRefusedAndTheOneShownStays)
{
    ASSERT_TRUE(test::writeAll(appPath(QStringLiteral("Data/安装/电气.dek")), QByteArray(4096, 'x')));
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    dialogs.service().clearShown();
    w->cmbDEZY->setFocus();
    const int damaged = w->cmbDEZY->findText(QStringLiteral("电气"));
    QTest::keyClick(w->cmbDEZY, damaged > w->cmbDEZY->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
    const QString message = dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(message.startsWith(QStringLiteral("定额库“电气”无法打开。仍使用定额库“建筑”。")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Data/安装/电气.dek")));
    EXPECT_FALSE(message.contains(QStringLiteral("//")));
    EXPECT_EQ(w->cmbDEZY->currentText(), QStringLiteral("建筑"));
    EXPECT_EQ(w->dxdtList->topLevelItem(0)->text(0), QStringLiteral("一、土石方"));
    EXPECT_EQ(test::MaintenanceFixture::gridColumn(*w->asgWHDEK, 1).join(QLatin1Char(',')),
        QStringLiteral("1-1,1-2,1-3"));
}

// A file that opens but holds no quota library (empty, or a database of other tables), and a
// name that is no file at all: each is refused by name as what it is, and the library shown
// stays, with its rows.
TEST_F(QuotaWindow, WhatIsNoQuotaLibraryIsRefusedAsWhatItIs)
{
    const QString file = appPath(QStringLiteral("Data/安装/电气.dek"));
    const struct
    {
        const char *name;
        std::function<void()> make;
        QString says;
    } cases[] = {
        { "empty file", [&] { ASSERT_TRUE(test::writeAll(file, QByteArray())); },
            QStringLiteral("没有数据表 de、list") },
        { "other tables", [&] { test::runSql(file, "CREATE TABLE t (a INTEGER);"); },
            QStringLiteral("没有数据表 de、list") },
        { "FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); },
            QStringLiteral("不是普通文件") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(file));
        c.make();
        auto w = open();
        w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
        dialogs.service().clearShown();
        w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("电气")));
        ASSERT_EQ(dialogs.service().shownTexts().size(), 1);
        const QString message = dialogs.service().shownTexts().constFirst();
        EXPECT_TRUE(message.startsWith(QStringLiteral("定额库“电气”无法打开。仍使用定额库“建筑”。")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Data/安装/电气.dek"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("//")));
        EXPECT_EQ(w->cmbDEZY->currentText(), QStringLiteral("建筑"));
        EXPECT_EQ(test::MaintenanceFixture::gridColumn(*w->asgWHDEK, 1).join(QLatin1Char(',')),
            QStringLiteral("1-1,1-2,1-3"));
    }
}

TEST_F(QuotaWindow, ChoosingALibraryLeavesTheProgramsQuotaLibrary)
{
    ASSERT_TRUE(OpenDatabase(dm->ddSysDE, appPath(QStringLiteral("Data/建筑.dek"))));
    jet::Query shown(dm->ddSysDE);
    shown.setSql(QStringLiteral("Select * from de Order by deid"));
    shown.open();
    auto w = open();
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("电气")));
    EXPECT_TRUE(dm->ddSysDE.databaseName().endsWith(QStringLiteral("建筑.dek")));
    // What a project window has open on it stays open.
    EXPECT_TRUE(shown.isOpen());
    w->cmbDEZY->setCurrentIndex(w->cmbDEZY->findText(QStringLiteral("建筑")));
    EXPECT_TRUE(shown.isOpen());
}

} // namespace
