// The project manager on the offscreen platform: groups, sorting kept in the settings, edits
// typed into the grid, open with its backup, delete of a range, the read-only picker and the
// properties command.
#include "catalogue/CatalogueFixture.h"

#include "FileSizeLimit.h"
#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/TfrmGCGK.h"
#include "catalogue/manager/TfrmManage.h"
#include "model/file/HeaderReader.h"
#include "model/tree/TGCInfo.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/TRowSign.h"
#include "services/store/ProjectNames.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/TfrmFindText.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace jss;

namespace {

// Fixture for the manager window tests. It adds a scripted dialog service and a fake host to the
// catalogue fixture, and each window is built over that host. Its helpers read grid rows from 1
// onward, because row 0 holds the column titles. They find a project's row by the id kept in
// column 0.
class ManageWindow : public test::CatalogueFixture
{
protected:
    // Builds the window over the fake host in the given mode, then shows and activates it. It
    // waits until the window is exposed, so that later clicks land on real cell geometry. The
    // caller owns the returned window.
    std::unique_ptr<TfrmManage> open(TfrmManage::Mode mode = TfrmManage::Mode::Manager)
    {
        auto w = std::make_unique<TfrmManage>(host, mode);
        w->show();
        w->activateWindow();
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void, and this one returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Gathers one column's texts from row 1 to the last row, leaving out the title row. With three
    // projects listed, it returns three strings in display order.
    static QStringList column(const TfrmManage &w, int col)
    {
        QStringList texts;
        for (int r = 1; r < w.grid()->rowCount(); ++r)
            texts << w.grid()->cellText(col, r);
        return texts;
    }

    // Walks the rows and reads the TRowSign object attached to column 0. It compares that object's
    // text, taken as a 64-bit number, with the id. Rows without a sign are passed over, and -1
    // means no listed row carries the id.
    static int rowOf(const TfrmManage &w, qint64 id)
    {
        for (int r = 1; r < w.grid()->rowCount(); ++r)
            if (const auto *sign = w.grid()->cellObjectAs<TRowSign>(0, r);
                sign && sign->AsString().toLongLong() == id)
                return r;
        return -1;
    }

    // Edits a cell as a user would. A click on the cell's centre starts the editor, the text goes
    // to whatever widget has focus, and Return commits it.
    static void typeInto(TfrmManage &w, int col, int row, const QString &text)
    {
        ui::StringGrid *grid = w.grid();
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(col, row).center());
        test::typeIntoFocus(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The edit is taken up once the editor has closed.
        QCoreApplication::processEvents();
        // A second pass runs what the first pass posted, so the catalogue and grid hold the edit
        // by the time the helper returns.
        QCoreApplication::processEvents();
    }

    // Fires a window action by its object name. A failed ASSERT here returns from this helper
    // only: the test is marked failed, but the caller carries on past the call.
    static void trigger(TfrmManage &w, const char *action)
    {
        QAction *a = w.findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    // Holds the scripted answers and paths, which are consumed in order by the window's questions
    // and file dialogs. It also records what was shown; tests call clearShown between phases so
    // that earlier messages do not count.
    test::ScriptedDialogs dialogs;
    // Records the paths the window opened or loaded and the status texts it sent. openSucceeds
    // decides whether an open counts as loaded.
    test::FakeHost host;
};

TEST_F(ManageWindow, GroupsFilterTheListAndSortingSurvivesInTheSettings)
{
    addProject(QStringLiteral("甲"), QStringLiteral("0003"), QStringLiteral("住宅"));
    addProject(QStringLiteral("乙"), QStringLiteral("0001"), QStringLiteral("办公"));
    addProject(QStringLiteral("丙"), QStringLiteral("0002"), QStringLiteral("住宅"));
    {
        // The window lives only in this block. The sort settings are checked after it has gone,
        // and a fresh window is then opened over them.
        auto w = open();
        auto *group = w->findChild<QComboBox *>(QStringLiteral("ComboBoxGroup"));
        ASSERT_NE(group, nullptr);
        // Item 0 is the entry that lists every group. By default, rows are listed by number,
        // ascending.
        EXPECT_EQ(group->itemText(0), QStringLiteral("全部"));
        EXPECT_EQ(column(*w, 1), (QStringList { "0001", "0002", "0003" }));
        group->setCurrentIndex(group->findText(QStringLiteral("住宅")));
        // Within 住宅, number order puts 丙 (0002) before 甲 (0003).
        EXPECT_EQ(column(*w, 2), (QStringList { "丙", "甲" }));

        auto *direction = w->findChild<QComboBox *>(QStringLiteral("cmbSortDirection"));
        direction->setCurrentIndex(1);
        // Direction index 1 reverses the order, so 甲 (0003) comes first.
        EXPECT_EQ(column(*w, 2), (QStringList { "甲", "丙" }));
        // The sort column is set to index 1 last, so the settings below read 1 for both column and
        // direction.
        w->findChild<QComboBox *>(QStringLiteral("cmbSortCol"))->setCurrentIndex(1);
    }
    EXPECT_EQ(config->GetSortCol(), 1);
    EXPECT_EQ(config->GetSortDirection(), 1);
    // The group choice is not kept; a stored index past the list is the first item.
    config->SetSortCol(9);
    auto w = open();
    // Stored column 9 is past the list and falls back to index 0. The stored direction 1 still
    // applies, so numbers run 0003, 0002, 0001.
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbSortCol"))->currentIndex(), 0);
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("ComboBoxGroup"))->currentIndex(), 0);
    EXPECT_EQ(column(*w, 1), (QStringList { "0003", "0002", "0001" }));
}

// The blank group entry lists the projects without a group; names sort in pinyin order.
TEST_F(ManageWindow, TheBlankGroupListsProjectsWithoutOneAndNamesSortInPinyinOrder)
{
    addProject(QStringLiteral("张"), QStringLiteral("0001"), QStringLiteral("住宅"));
    addProject(QStringLiteral("李"), QStringLiteral("0002"));
    const qint64 blank = addProject(QStringLiteral("王"), QStringLiteral("0003"));
    // Writes a group of one space straight into the catalogue, so the list holds one project with
    // no group and one with a blank group.
    DM->ddManage.execute(QStringLiteral("Update Manage Set xGroup=' ' Where GC_ID=%1").arg(blank));
    addProject(QStringLiteral("安"), QStringLiteral("0004"), QStringLiteral("住宅"));
    addProject(QStringLiteral("陈"), QStringLiteral("0005"));
    auto w = open();
    auto *group = w->findChild<QComboBox *>(QStringLiteral("ComboBoxGroup"));
    // One blank entry for a group never set and one of blanks alike.
    ASSERT_EQ(group->count(), 3);
    // The blank entry is found by its empty text. It must come after index 0, the entry for every
    // group.
    const int blankEntry = group->findText(QString());
    ASSERT_GT(blankEntry, 0);
    group->setFocus();
    // Moves by Down key presses, so the change goes through the combo's keyboard handling rather
    // than a direct index set.
    for (int i = 0; i < blankEntry; ++i)
        QTest::keyClick(group, Qt::Key_Down);
    // 李, 王 and 陈 have no group or a blank one. They show in number order: 0002, 0003, 0005.
    EXPECT_EQ(column(*w, 2), (QStringList { "李", "王", "陈" }));

    auto *sortCol = w->findChild<QComboBox *>(QStringLiteral("cmbSortCol"));
    sortCol->setFocus();
    // One Down from index 0 reaches the name column, which the assertion confirms by its title.
    QTest::keyClick(sortCol, Qt::Key_Down);
    ASSERT_EQ(sortCol->currentText(), QStringLiteral("工程名称"));
    // Names now sort by pinyin: chen, li, wang.
    EXPECT_EQ(column(*w, 2), (QStringList { "陈", "李", "王" }));
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Home);
    // Home goes back to every group, giving an, chen, li, wang, zhang.
    EXPECT_EQ(column(*w, 2), (QStringList { "安", "陈", "李", "王", "张" }));
    auto *direction = w->findChild<QComboBox *>(QStringLiteral("cmbSortDirection"));
    direction->setFocus();
    QTest::keyClick(direction, Qt::Key_Down);
    // The direction combo's next item reverses that pinyin order.
    EXPECT_EQ(column(*w, 2), (QStringList { "张", "王", "李", "陈", "安" }));
}

TEST_F(ManageWindow, EditingAGroupRebuildsTheGroupListAndListsEveryProject)
{
    const qint64 a = addProject(QStringLiteral("甲"), QStringLiteral("0001"), QStringLiteral("住宅"));
    addProject(QStringLiteral("乙"), QStringLiteral("0002"), QStringLiteral("办公"));
    auto w = open();
    auto *group = w->findChild<QComboBox *>(QStringLiteral("ComboBoxGroup"));
    group->setCurrentIndex(group->findText(QStringLiteral("住宅")));
    // Under the 住宅 filter, project 甲 is the only row, row 1.
    ASSERT_EQ(rowOf(*w, a), 1);
    // Column 3 takes the group. The new group is written to the catalogue's xGroup for this id.
    typeInto(*w, 3, 1, QStringLiteral("school"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), a, QStringLiteral("xGroup")), QStringLiteral("school"));
    // After the edit, the list returns to the entry for every group. 住宅, now held by no project,
    // leaves the combo, school joins it, and both projects are listed again.
    EXPECT_EQ(group->currentIndex(), 0);
    EXPECT_NE(group->findText(QStringLiteral("school")), -1);
    EXPECT_EQ(group->findText(QStringLiteral("住宅")), -1);
    EXPECT_EQ(column(*w, 2).size(), 2);
}

TEST_F(ManageWindow, ANameTypedIntoTheGridRenamesTheProjectAndABadOneIsRefused)
{
    const qint64 id = addProject(QStringLiteral("Old"), QStringLiteral("0001"));
    auto w = open();
    // A name typed into column 2 renames the file and keeps the number: Old0001.qv becomes
    // New0001.qv. The header inside the file then carries New as well.
    typeInto(*w, 2, rowOf(*w, id), QStringLiteral("New"));
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
    EXPECT_EQ(fileName(id), QStringLiteral("New0001.qv"));
    TGCInfo header;
    LoadHeaderFromFile(header, projectPath(QStringLiteral("New0001.qv")), true);
    EXPECT_EQ(header.GCMC(), QStringLiteral("New"));

    // A name with a dot is refused with the project-name message. The cell shows New again and the
    // file keeps its name.
    typeInto(*w, 2, rowOf(*w, id), QStringLiteral("a.b"));
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { InvalidProjectNameMessage });
    EXPECT_EQ(w->grid()->cellText(2, rowOf(*w, id)), QStringLiteral("New"));
    EXPECT_EQ(fileName(id), QStringLiteral("New0001.qv"));
}

// Tab goes from editable cell to editable cell (the dates are skipped), so Enter after it
// commits the typed text instead of reaching the default button 打开.
TEST_F(ManageWindow, TabStopsOnlyOnEditableCellsAndEnterThereCommits)
{
    const qint64 id = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    auto w = open();
    ui::StringGrid *grid = w->grid();
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // Columns are looked up by id, so the test holds whatever the layout order. The check below
    // requires at least one column between type and memo.
    const int type = ColumnIndexByID(QStringLiteral("GCLX"), *grid);
    const int memo = ColumnIndexByID(QStringLiteral("Memo"), *grid);
    ASSERT_LT(type + 1, memo);
    // Starts the type editor with a click on that cell and types into it. Tab must then land on
    // memo, passing over the columns between.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(type, rowOf(*w, id)).center());
    test::typeIntoFocus(QStringLiteral("house"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->currentCol(), memo);
    test::typeIntoFocus(QStringLiteral("note"));
    // Return inside the memo editor commits both edits. The window stays open and is not accepted,
    // and the host opens nothing.
    press(Qt::Key_Return);
    ASSERT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_LX")), QStringLiteral("house"));
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("GC_Memo")), QStringLiteral("note"));

    // Shift+Tab goes back over the dates the same way.
    grid->setCurrentCell(memo, rowOf(*w, id));
    // Qt sends Backtab with Shift for Shift+Tab. The cursor must go from memo back to type,
    // skipping the same columns.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentCol(), type);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ManageWindow, TypingTheSameTextBackWritesNothing)
{
    const qint64 id = addProject(QStringLiteral("Old"), QStringLiteral("0001"));
    auto w = open();
    // With the file gone, a rename would fail with a message: none comes, nothing was tried.
    ASSERT_TRUE(QFile::remove(projectPath(QStringLiteral("Old0001.qv"))));
    typeInto(*w, 2, rowOf(*w, id), QStringLiteral("Old"));
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
    // The row still names the removed file, so the catalogue was left as it was.
    EXPECT_EQ(fileName(id), QStringLiteral("Old0001.qv"));
}

TEST_F(ManageWindow, DoubleClickOpensAndTheBackupFollowsOnlyALoadedProject)
{
    for (const bool loads : { false, true }) {
        SCOPED_TRACE(loads);
        // The backup folder is emptied each round, so any backup found afterwards was made by this
        // round's open.
        QDir(appPath(QStringLiteral("工程文件/备份文件"))).removeRecursively();
        DM->ddManage.execute(QStringLiteral("Delete from Manage"));
        const qint64 id = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
        // An old last-use date makes the date written by the open show up below.
        DM->ddManage.execute(QStringLiteral("Update Manage Set LastUseDate='2001-01-01 00:00:00'"));
        host.opened.clear();
        host.openSucceeds = loads;
        auto w = open();
        const QRect cell = w->grid()->cellRect(2, rowOf(*w, id));
        // A single click selects the cell first, and then the double-click opens it.
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click hides the window at once. The open itself happens in runFollowUp.
        EXPECT_FALSE(w->isVisible());
        w->runFollowUp();
        // The host receives the file path and the catalogue id joined by '#'.
        EXPECT_EQ(host.opened,
            QStringList {
                projectPath(QStringLiteral("甲0001.qv")) + QStringLiteral("#") + QString::number(id) });
        // No backup exists yet when the host opens the file. Afterwards a backup exists only in
        // the round where the load succeeds.
        EXPECT_FALSE(host.backupExistedAtOpen);
        EXPECT_EQ(QFileInfo::exists(backupPath(QStringLiteral("甲0001.qv"))), loads);
        // In both rounds the last-use date moves off 2001, whether or not the load succeeded.
        EXPECT_NE(rowValue(QStringLiteral("Manage"), id, QStringLiteral("LastUseDate")).left(4),
            QStringLiteral("2001"));
    }
}

// On a full disk the catalogue cannot take the last-use date: the project opens all the
// same and the status bar says what was not written.
TEST_F(ManageWindow, AFullDiskDoesNotKeepTheProjectFromOpening)
{
    const qint64 id = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    DM->ddManage.execute(QStringLiteral("Update Manage Set LastUseDate='2001-01-01 00:00:00'"));
    auto w = open();
    const QRect cell = w->grid()->cellRect(2, rowOf(*w, id));
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    {
        // No file of the program may grow: the catalogue's journal cannot be written.
        test::FileSizeLimit full(0);
        // The double-click and its follow-up both run while the limit holds. The limit lifts at
        // the end of the block.
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        w->runFollowUp();
    }
    // The failed write raises no message box. It shows up only as the one status text, and the
    // stored date stays at 2001.
    EXPECT_TRUE(dialogs.service().shown().isEmpty())
        << dialogs.service().shownTexts().join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(host.opened,
        QStringList { projectPath(QStringLiteral("甲0001.qv")) + QStringLiteral("#") + QString::number(id) });
    ASSERT_EQ(host.statuses.size(), 1);
    EXPECT_TRUE(host.statuses[0].startsWith(QStringLiteral("工程的使用日期未能记入工程列表：")))
        << host.statuses[0].toStdString();
    EXPECT_EQ(rowValue(QStringLiteral("Manage"), id, QStringLiteral("LastUseDate")).left(4),
        QStringLiteral("2001"));
}

// The grid layouts are saved when the window goes; on a full disk the stored ones stay whole
// and the user is told, once the window has gone, that they could not be saved.
TEST_F(ManageWindow, LayoutsThatCannotBeSavedOnClosingAreToldAndTheOldFileStays)
{
    addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    // A first window, opened and destroyed, leaves system.xml behind, so there is stored content
    // to compare against.
    open().reset();
    const QString layouts = appPath(QStringLiteral("system.xml"));
    const QByteArray before = test::readAll(layouts);
    ASSERT_FALSE(before.isEmpty());
    // Messages from that first window are cleared, so only what closing under the limit shows is
    // counted.
    dialogs.service().clearShown();
    {
        auto w = open();
        test::FileSizeLimit full(0);
        // The window is closed and destroyed while writes fail. Events are then processed so that
        // the message shown after the window has gone gets recorded.
        w->close();
        w.reset();
        QCoreApplication::processEvents();
    }
    // The stored layouts are byte for byte those from before the failed save.
    EXPECT_EQ(test::readAll(layouts), before);
    const QStringList shown = dialogs.service().shownTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("表格设置未能保存："))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("system.xml"))) << shown[0].toStdString();
}

TEST_F(ManageWindow, OpeningAMissingFileSaysSoAndStays)
{
    const qint64 id = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    ASSERT_TRUE(QFile::remove(projectPath(QStringLiteral("甲0001.qv"))));
    // A folder of that name is no project file either.
    ASSERT_TRUE(QDir().mkpath(projectPath(QStringLiteral("甲0001.qv"))));
    auto w = open();
    // Selects a cell in the project's row, since acOpen acts on the current row.
    w->grid()->setCurrentCell(1, rowOf(*w, id));
    trigger(*w, "acOpen");
    // The message comes straight away and the window stays open. runFollowUp then opens nothing.
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { QStringLiteral("工程文件不存在!") });
    EXPECT_TRUE(w->isVisible());
    w->runFollowUp();
    EXPECT_TRUE(host.opened.isEmpty());
}

TEST_F(ManageWindow, DeletingThreeSelectedRowsRecyclesThreeProjects)
{
    for (const char *name : { "甲", "乙", "丙", "丁" })
        addProject(QString::fromUtf8(name), QStringLiteral("0001"));
    auto w = open();
    // Rows 1 to 3 are selected. No to the question leaves all four rows in place.
    w->grid()->selectRowRange(1, 3);
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    trigger(*w, "acDelete");
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 4);

    w->grid()->selectRowRange(1, 3);
    // Yes removes the three selected projects. One catalogue row is left, and three DeleteFile
    // rows and three archives appear in the recycle folder. 丁 is the row still listed.
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    trigger(*w, "acDelete");
    EXPECT_EQ(dialogs.service().shownTexts(),
        (QStringList { QStringLiteral("是否确定要删除当前选择的工程?"),
            QStringLiteral("是否确定要删除当前选择的工程?") }));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 3);
    EXPECT_EQ(QDir(GetRecyclePath()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(column(*w, 2).first(), QStringLiteral("丁"));
}

TEST_F(ManageWindow, TheBackupReplacesTheProjectOnlyWhenTheUserSaysYes)
{
    const struct
    {
        ui::DialogService::Answer answer;
        bool restored;
    } cases[] = { { ui::DialogService::Answer::No, false }, { ui::DialogService::Answer::Yes, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.restored);
        // Each case gets its own number, so the two projects and their backups don't collide.
        const QString number = c.restored ? QStringLiteral("0002") : QStringLiteral("0001");
        const qint64 id = addProject(QStringLiteral("备份"), number);
        const QString file = projectPath(QStringLiteral("备份") + number + QStringLiteral(".qv"));
        const QByteArray project = test::readAll(file);
        // The backup is the project plus an appended comment, so the file's bytes show which one
        // was kept.
        const QByteArray backup = project + QByteArrayLiteral("<!-- older -->");
        ASSERT_TRUE(test::writeAll(GetBackupPath() + QFileInfo(file).fileName(), backup));
        auto w = open();
        dialogs.service().clearShown();
        QTest::mouseClick(
            w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->cellRect(2, rowOf(*w, id)).center());
        dialogs.service().enqueue(c.answer);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnResumeBackup")), Qt::LeftButton);
        // No leaves the project as it was and puts nothing in the recycle folder. Yes puts the
        // backup's bytes in the file, adds one recycle file and shows a success message after the
        // question.
        EXPECT_EQ(test::readAll(file), c.restored ? backup : project);
        QStringList shown { QStringLiteral("是否确定要恢复备份?") };
        if (c.restored)
            shown << QStringLiteral("备份文件恢复成功!");
        EXPECT_EQ(dialogs.service().shownTexts(), shown);
        EXPECT_EQ(QDir(GetRecyclePath()).entryList(QDir::Files).size(), c.restored ? 1 : 0);
    }
}

TEST_F(ManageWindow, ThePickerChoosesAFileAndChangesNothing)
{
    const qint64 id = addProject(QStringLiteral("Old"), QStringLiteral("0001"));
    auto w = open(TfrmManage::Mode::Picker);
    EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("pnManage"))->isVisible());
    EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("pnSelectGC"))->isVisible());
    // The picker has no grid popup menu, and the four editing actions are disabled.
    EXPECT_EQ(w->grid()->popupMenu(), nullptr);
    for (const char *name : { "acDelete", "acCopy", "acResumeBackup", "acNew" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(w->findChild<QAction *>(QLatin1String(name))->isEnabled());
    }
    // Typing a new name in the picker changes nothing: the file keeps Old0001.qv.
    typeInto(*w, 2, rowOf(*w, id), QStringLiteral("New"));
    EXPECT_EQ(fileName(id), QStringLiteral("Old0001.qv"));

    QTest::mouseDClick(
        w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->cellRect(2, rowOf(*w, id)).center());
    // A double-click accepts the dialog and reports the file's path. The host loads nothing.
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->chosenPath(), projectPath(QStringLiteral("Old0001.qv")));
    EXPECT_TRUE(host.loaded.isEmpty());
}

TEST_F(ManageWindow, PropertiesRenameTheListedProjectAndSaveItsContent)
{
    const qint64 id = addProject(QStringLiteral("X"), QStringLiteral("0003"));
    auto w = open();
    w->grid()->setCurrentCell(2, rowOf(*w, id));
    // The properties dialog is modal, so a zero-time timer queues the steps that run inside its
    // event loop. They set edtGCMC to Y, fill edtBZDW and press OK.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmGCGK *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("edtGCMC"))->setText(QStringLiteral("Y"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edtBZDW"))->setText(QStringLiteral("施工方"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    // The popup action opens the dialog, which the timer above then drives.
    w->grid()->popupMenu()->findChild<QAction *>(QStringLiteral("N2"))->trigger();
    // The host loads the old file X0003.qv. After OK, the chosen path and the name cell follow the
    // new name, giving Y0003.qv.
    EXPECT_EQ(host.loaded, QStringList { projectPath(QStringLiteral("X0003.qv")) });
    EXPECT_EQ(w->chosenPath(), projectPath(QStringLiteral("Y0003.qv")));
    EXPECT_EQ(w->grid()->cellText(2, rowOf(*w, id)), QStringLiteral("Y"));
    // The file holds what the dialog changed, enciphered as projects are saved.
    TQNNativeXML doc;
    TDXGCItem *item
        = doc.LoadProject(TQNNativeXML::ReadFileToStream(projectPath(QStringLiteral("Y0003.qv")), true));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GCInfo().GCMC(), QStringLiteral("Y"));
    EXPECT_EQ(item->GCGKList()->BZDW(), QStringLiteral("施工方"));
    EXPECT_FALSE(test::readAll(projectPath(QStringLiteral("Y0003.qv"))).startsWith("<?xml"));
}

} // namespace

namespace {

TEST_F(ManageWindow, FindVisitsMatchesInTurnAndStartsOverWhenTheTextChanges)
{
    for (const char *name : { "花园1号楼", "学校", "花园2号楼" })
        addProject(QString::fromUtf8(name), QStringLiteral("0001"));
    auto w = open();
    // The search starts at row 1, column 1.
    w->grid()->setCurrentCell(1, 1);
    trigger(*w, "acManageFindText");
    // The find window is a child of the manager, found by its type.
    auto *find = w->findChild<TfrmFindText *>();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    find->findChild<QLineEdit *>(QStringLiteral("edtFintText"))->setText(QStringLiteral("花园"));
    auto *ok = find->findChild<QPushButton *>(QStringLiteral("btnOK"));
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(ok, Qt::LeftButton);
        visited << w->grid()->cellText(w->grid()->currentCol(), w->grid()->currentRow());
    }
    // The third press finds nothing more: the cursor stays on the last match.
    EXPECT_EQ(visited, (QStringList { "花园1号楼", "花园2号楼", "花园2号楼" }));
    // With new text the search starts over. 学校 is found although it lies before the last match.
    find->findChild<QLineEdit *>(QStringLiteral("edtFintText"))->setText(QStringLiteral("学"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(w->grid()->cellText(w->grid()->currentCol(), w->grid()->currentRow()), QStringLiteral("学校"));
    // No message appeared, not even for the press that found nothing.
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

} // namespace

namespace {

TEST_F(ManageWindow, ExportProposesTheFileNameWithoutItsEndingAndReportsSuccess)
{
    const qint64 id = addProject(QStringLiteral("甲工程"), QStringLiteral("0001"));
    const QString folder = appPath(QStringLiteral("导出"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool zip : { true, false }) {
        SCOPED_TRACE(zip);
        // The export setting decides what is written. With zip on, the chosen .zqv path is
        // written; with it off, a .qv of the same name is written in that folder.
        config->SetZipOnExport(zip);
        dialogs.service().clearShown();
        auto w = open();
        w->grid()->setCurrentCell(2, rowOf(*w, id));
        // The scripted save dialog answers with the .zqv path in both rounds.
        dialogs.service().enqueuePath(folder + QStringLiteral("/甲工程0001.zqv"));
        trigger(*w, "acExport");
        const auto shown = dialogs.service().shown();
        ASSERT_EQ(shown.size(), 2);
        // The save dialog's first entry proposes the project's file name without .qv, and the
        // second reports success.
        EXPECT_EQ(shown[0].initial, QStringLiteral("甲工程0001"));
        EXPECT_EQ(shown[1].text, QStringLiteral("导出成功"));
        const QString written
            = folder + (zip ? QStringLiteral("/甲工程0001.zqv") : QStringLiteral("/甲工程0001.qv"));
        EXPECT_TRUE(QFileInfo::exists(written));
    }
    // An existing archive is replaced only after the question; No reports nothing.
    config->SetZipOnExport(true);
    dialogs.service().clearShown();
    auto w = open();
    w->grid()->setCurrentCell(2, rowOf(*w, id));
    dialogs.service().enqueuePath(folder + QStringLiteral("/甲工程0001.zqv"));
    // The archive from the first round now exists, so a question follows the path. No makes it the
    // last of two things shown.
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    trigger(*w, "acExport");
    ASSERT_EQ(dialogs.service().shown().size(), 2);
    EXPECT_TRUE(dialogs.service().shown()[1].text.endsWith(QStringLiteral("已经存在,是否替换?")));
}

} // namespace

namespace {

// As a user: 导入(&I)..., three archives chosen at once in the file dialog, 导入(&I), 关闭(&C);
// the list shows all three and each opens.
TEST_F(ManageWindow, ThreeArchivesImportedAtOnceAreListedAndOpen)
{
    const QString folder = appPath(QStringLiteral("外来"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList archives;
    for (const char *name : { "甲楼", "乙楼", "丙楼" }) {
        const QString plain = folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".qv");
        // Each project is written as a plain file first, then packed into an archive whose single
        // entry takes the plain file's name.
        writeProject(plain, QString::fromUtf8(name), QStringLiteral("0001"), true);
        archives << folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".zqv");
        ASSERT_TRUE(zip::writeSingleEntry(plain, archives.last(), QFileInfo(plain).fileName()).ok());
    }
    auto w = open();
    bool driven = false;
    // The import dialog is modal, so a timer drives it. The add button takes the three scripted
    // paths, OK imports them and Cancel closes the dialog.
    QTimer::singleShot(0, [&] {
        QWidget *import = QApplication::activeModalWidget();
        ASSERT_NE(import, nullptr);
        ASSERT_EQ(import->objectName(), QStringLiteral("frmImportGC"));
        dialogs.service().enqueuePaths(archives);
        QTest::mouseClick(import->findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
        QTest::mouseClick(import->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        QTest::mouseClick(import->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        driven = true;
    });
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("bbtnImport")), Qt::LeftButton);
    // driven shows the timer ran before the import button's click returned.
    ASSERT_TRUE(driven);
    EXPECT_EQ(dialogs.service().shownTexts().last(), QStringLiteral("导入成功,共导入3个工程!"));
    EXPECT_EQ(column(*w, 2), (QStringList { "甲楼", "乙楼", "丙楼" }));
    // The imported projects are looked up by ids 1, 2 and 3, each in a fresh window.
    const std::vector<qint64> ids { 1, 2, 3 };
    w.reset();
    for (const qint64 id : ids) {
        SCOPED_TRACE(id);
        host.opened.clear();
        auto m = open();
        const QRect cell = m->grid()->cellRect(2, rowOf(*m, id));
        QTest::mouseClick(m->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(m->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        m->runFollowUp();
        ASSERT_EQ(host.opened.size(), 1);
        // The part before '#' is the file path; the id after it is dropped.
        const QString file = host.opened.first().section(QLatin1Char('#'), 0, 0);
        TQNNativeXML doc;
        TDXGCItem *project = doc.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
        ASSERT_NE(project, nullptr);
        // The name in each loaded file matches the grid's name at that id's row. column() starts
        // at row 1, hence the minus one.
        EXPECT_EQ(project->GCGKList()->GCMC(), column(*m, 2).at(rowOf(*m, id) - 1));
    }
}

} // namespace

namespace {

// Dates without a time of their own (an import is dated by its day) read as dates, not as
// "… 00:00:00"; a time the catalogue holds is shown.
TEST_F(ManageWindow, DatesWithoutATimeShowOnlyTheirDay)
{
    const qint64 id = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    // The creation time is exactly midnight and the last-use time is 09:45.
    DM->ddManage.execute(QStringLiteral("Update Manage Set CreateDate='2024-03-05 00:00:00', "
                                        "LastUseDate='2024-04-06 09:45:00' Where GC_ID=%1")
                             .arg(id));
    auto w = open();
    const int row = rowOf(*w, id);
    ASSERT_GT(row, 0);
    QHash<QString, QString> shown;
    // Maps each title in row 0 to this project's cell, so columns are found by their titles.
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        shown.insert(w->grid()->cellText(c, 0), w->grid()->cellText(c, row));
    // Midnight shows as the day only, while the 09:45 time is shown in full.
    EXPECT_EQ(shown.value(QStringLiteral("创建日期")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(shown.value(QStringLiteral("修改日期")), QStringLiteral("2024-04-06 09:45:00"));
}

} // namespace
