// The dialogs that add projects: import of several files with a progress bar and a list of
// failures, restore from the recycle area, copy, and the new-project dialog opening the
// project under the key of the row it wrote.
#include "catalogue/CatalogueFixture.h"

#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "catalogue/manager/ManageCatalogue.h"
#include "catalogue/manager/TfrmCopyGCFile.h"
#include "catalogue/manager/TfrmImportGC.h"
#include "catalogue/manager/TfrmNewGC.h"
#include "catalogue/manager/TfrmResumeGC.h"
#include "platform/ui/StringGrid.h"
#include "services/store/ProjectNames.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace jss;

namespace {

// Each test gets fresh scripted dialogs and a fake host. `dialogs.service()` queues answers and
// file paths for the dialogs the code opens, and records each one shown.
class Dialogs : public test::CatalogueFixture
{
protected:
    // Creates the outside folder on every call, so any test can write sources there without
    // setting it up first.
    QString outside(const QString &name)
    {
        const QString folder = appPath(QStringLiteral("外来"));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder + QLatin1Char('/') + name;
    }

    test::ScriptedDialogs dialogs;
    test::FakeHost host;
};

TEST_F(Dialogs, ImportTakesEveryGoodFileShowsProgressAndListsTheFailingOne)
{
    writeProject(outside(QStringLiteral("甲.qv")), QStringLiteral("甲"), QStringLiteral("0001"), true);
    // The second project is written plain and zipped under the entry name `乙.qv`. The expected
    // project file is named after the archive, not after the entry.
    writeProject(outside(QStringLiteral("乙.qv")), QStringLiteral("乙"), QStringLiteral("0001"), false);
    ASSERT_TRUE(zip::writeSingleEntry(
        outside(QStringLiteral("乙.qv")), outside(QStringLiteral("乙包.zqv")), QStringLiteral("乙.qv"))
                    .ok());
    ASSERT_TRUE(test::writeAll(outside(QStringLiteral("坏.zqv")), "not an archive"));

    TfrmImportGC dialog;
    dialog.show();
    // The first add takes two paths from one scripted file dialog and the second takes one more.
    // The list grows rather than being replaced, reaching three.
    dialogs.service().enqueuePaths({ outside(QStringLiteral("甲.qv")), outside(QStringLiteral("坏.zqv")) });
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
    dialogs.service().enqueuePath(outside(QStringLiteral("乙包.zqv")));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
    ASSERT_EQ(dialog.fileNames().size(), 3);

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    auto *progress = dialog.findChild<QProgressBar *>(QStringLiteral("pbImport"));
    // The bar counts the failing file as well, so both maximum and value are 3 once the run ends.
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->value(), 3);
    // Two file dialogs, then the summary.
    ASSERT_EQ(dialogs.service().shown().size(), 3);
    const QString summary = dialogs.service().shown().last().text;
    EXPECT_TRUE(summary.startsWith(QStringLiteral("导入成功,共导入2个工程!"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(outside(QStringLiteral("坏.zqv"))));
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 2);
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("甲0001.qv"))));
    // The number is taken after the row before it was written.
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("乙包0002.qv"))));
    // The list stays for another run.
    EXPECT_EQ(dialog.fileNames().size(), 3);
}

// Files whose header reads but whose project does not open: a download cut short, a copy
// broken off at its end. Each is refused as opening would refuse it, and a run that imports
// nothing does not call itself a success.
TEST_F(Dialogs, ImportReadsEachFileAsOpeningWouldAndSaysWhatWasNotImported)
{
    // The same project is written plain and then enciphered to one path, keeping the bytes of
    // each. The plain bytes must exceed 320 so that cutting them to 300 really loses data.
    const QString whole = outside(QStringLiteral("整.qv"));
    writeProject(whole, QStringLiteral("整"), QStringLiteral("0001"), false);
    const QByteArray plain = test::readAll(whole);
    writeProject(whole, QStringLiteral("整"), QStringLiteral("0001"), true);
    const QByteArray enciphered = test::readAll(whole);
    ASSERT_GT(plain.size(), 320);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } broken[] = {
        { "前300字节.qv", plain.left(300) },
        { "缺结尾.qv", plain.chopped(12) },
        { "加密缺结尾.qv", enciphered.chopped(16) },
    };
    QStringList files;
    for (const auto &b : broken) {
        files << outside(QString::fromUtf8(b.name));
        ASSERT_TRUE(test::writeAll(files.last(), b.bytes));
    }

    TfrmImportGC dialog;
    // Shown active because the import runs through the dialog as a user would click it, not by
    // direct calls.
    ASSERT_TRUE(test::showActive(dialog));
    dialogs.service().enqueuePaths(files);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);

    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 0);
    EXPECT_EQ(QDir(GetProjectPath()).entryList({ QStringLiteral("*.qv") }, QDir::Files), QStringList());
    const QString summary = dialogs.service().shown().last().text;
    EXPECT_FALSE(summary.contains(QStringLiteral("导入成功"))) << summary.toStdString();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("没有导入任何工程。"))) << summary.toStdString();
    // The plain files' headers read: only reading them whole finds where they break.
    for (const QString &file : files.first(2))
        EXPECT_TRUE(summary.contains(file + QStringLiteral("：无法打开工程，工程文件格式错误：第 ")))
            << summary.toStdString();
    // Only the plain files' reason is checked word for word. The enciphered one just has to be
    // named with its reason.
    EXPECT_TRUE(summary.contains(files.last() + QStringLiteral("："))) << summary.toStdString();

    // With a good file among them, the good one is imported and the others are still named.
    writeProject(whole, QStringLiteral("整"), QStringLiteral("0001"), true);
    dialogs.service().clearShown();
    dialogs.service().enqueuePath(whole);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    const QString mixed = dialogs.service().shown().last().text;
    EXPECT_TRUE(mixed.startsWith(QStringLiteral("导入成功,共导入1个工程!\n以下3个文件未能导入：")))
        << mixed.toStdString();
    for (const QString &file : files)
        EXPECT_TRUE(mixed.contains(file)) << mixed.toStdString();
}

// The real file dialog, as a user meets it: two files typed into its name line at once.
TEST_F(Dialogs, TheRealFileDialogOfTheImportTakesSeveralFiles)
{
    // Archives: the dialog shows the import format first.
    for (const char *name : { "甲.zqv", "乙.zqv" })
        ASSERT_TRUE(test::writeAll(outside(QString::fromUtf8(name)), "archive"));
    // Scripting is switched off so the real `QFileDialog` opens. The zero-delay timer then runs
    // inside that dialog's modal loop, while the add click below blocks. An ASSERT failing in the
    // lambda only leaves the lambda.
    dialogs.service().setScripted(false);
    TfrmImportGC dialog;
    ASSERT_TRUE(test::showActive(dialog));
    bool multi = false;
    QTimer::singleShot(0, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        // Records whether the dialog allows several existing files; a single-file dialog would
        // never return two.
        multi = files->fileMode() == QFileDialog::ExistingFiles;
        files->setDirectory(QFileInfo(outside(QStringLiteral("甲.zqv"))).path());
        // The folder is read in the background; the names typed are checked against it.
        auto *list = files->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 2; }));
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        // The characters are sent as one key event each, carrying text, so the dialog's name line
        // sees typing rather than a `setText`.
        for (const QChar ch : QStringLiteral("\"甲.zqv\" \"乙.zqv\"")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &press);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    // A dialog that took only one file would still be open: it is closed, the test goes on.
    QTimer::singleShot(2000, [] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            files->reject();
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bbtnAdd")), Qt::LeftButton);
    // Scripting is restored at once, so every later dialog in this test and its teardown follows
    // the script again.
    dialogs.service().setScripted(true);
    EXPECT_TRUE(multi);
    EXPECT_EQ(dialog.fileNames(),
        (QStringList { outside(QStringLiteral("甲.zqv")), outside(QStringLiteral("乙.zqv")) }));
}

TEST_F(Dialogs, ImportAnsweredNoForAnExistingFileSkipsOnlyThatFile)
{
    addProject(QStringLiteral("甲"), QStringLiteral("0002"));
    // Key 1 makes the next number 2, so the import of 甲.qv aims at the existing 甲0002.qv.
    DM->ddManage.execute(QStringLiteral("Update Manage Set GC_ID=1"));
    writeProject(outside(QStringLiteral("甲.qv")), QStringLiteral("甲"), QStringLiteral("0001"), true);
    writeProject(outside(QStringLiteral("乙.qv")), QStringLiteral("乙"), QStringLiteral("0001"), true);
    TfrmImportGC dialog;
    // Files are added directly, skipping the file dialog. The queued No answers the overwrite
    // question for the first file only.
    dialog.addFiles({ outside(QStringLiteral("甲.qv")), outside(QStringLiteral("乙.qv")) });
    dialogs.service().enqueue(ui::DialogService::Answer::No);
    // `btnOKClick` returns the count imported. The skipped file leaves number 2 free, so 乙 takes
    // 0002.
    EXPECT_EQ(dialog.btnOKClick(), 1);
    EXPECT_EQ(
        dialogs.service().shownTexts().first(), QStringLiteral("工程文件\"甲0002.qv\"已经存在,是否覆盖?"));
    EXPECT_EQ(dialogs.service().shownTexts().last(), QStringLiteral("导入成功,共导入1个工程!"));
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("乙0002.qv"))));
}

TEST_F(Dialogs, RestoreBringsADeletedProjectBackAndADeclinedOneStaysListed)
{
    const qint64 id = addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    // The deletion moves the project into the recycle area with a DeleteFile row. The second add
    // then takes the file name the restore will aim at, and key 0 makes the restore's number 1.
    ASSERT_TRUE(catalogue::deleteProject(id));
    // Another project has meanwhile taken the file name the restore aims at.
    addProject(QStringLiteral("综合楼"), QStringLiteral("0001"));
    DM->ddManage.execute(QStringLiteral("Update Manage Set GC_ID=0"));
    {
        TfrmResumeGC dialog;
        ASSERT_NE(catalogue::rowKey(*dialog.grid(), 1), 0);
        dialog.grid()->setCurrentCell(1, 1);
        // Answers are used in order: Yes confirms the restore, then No declines overwriting the
        // file now in the way.
        dialogs.service().enqueue(ui::DialogService::Answer::Yes);
        dialogs.service().enqueue(ui::DialogService::Answer::No);
        dialog.acResumeExecute();
        EXPECT_EQ(dialogs.service().shownTexts().last(),
            QStringLiteral("工程文件") + projectPath(QStringLiteral("综合楼0001.qv"))
                + QStringLiteral("已经存在，是否覆盖?"));
        EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 1);
        EXPECT_NE(catalogue::rowKey(*dialog.grid(), 1), 0);
    }
    // With both the blocking row and its file gone, the restore meets no existing file and asks
    // only the confirmation.
    DM->ddManage.execute(QStringLiteral("Delete from Manage"));
    ASSERT_TRUE(QFile::remove(projectPath(QStringLiteral("综合楼0001.qv"))));
    TfrmResumeGC dialog;
    dialog.grid()->setCurrentCell(1, 1);
    dialogs.service().enqueue(ui::DialogService::Answer::Yes);
    dialog.acResumeExecute();
    EXPECT_EQ(rowCount(QStringLiteral("DeleteFile")), 0);
    EXPECT_EQ(QDir(GetRecyclePath()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(rowCount(QStringLiteral("Manage")), 1);
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("综合楼0001.qv"))));
    // Once the restore succeeds, the first grid row no longer carries a key, because the recycle
    // list is left empty.
    EXPECT_EQ(catalogue::rowKey(*dialog.grid(), 1), 0);
}

TEST_F(Dialogs, CopyProposesANameAndRefusesABadOne)
{
    const qint64 id = addProject(QStringLiteral("A"), QStringLiteral("0001"));
    // The dialog proposes the source's name with the copy prefix. "B.1" is refused with the
    // invalid-name message and the dialog stays open. "B" then succeeds and takes number 0002,
    // after the existing 0001.
    TfrmCopyGCFile dialog(id);
    auto *dest = dialog.findChild<QLineEdit *>(QStringLiteral("edtDest"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edtSource"))->text(), QStringLiteral("A"));
    EXPECT_EQ(dest->text(), QStringLiteral("复制A"));
    dest->setText(QStringLiteral("B.1"));
    dialog.btnOKClick();
    EXPECT_FALSE(dialog.done());
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { InvalidProjectNameMessage });
    dest->setText(QStringLiteral("B"));
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.done());
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("B0002.qv"))));
}

TEST_F(Dialogs, NewProjectOpensTheFileUnderTheKeyOfTheRowWritten)
{
    // Two existing rows make the proposed number 0003. The test then types a number and name that
    // collide with the first project's file, which leads to the single overwrite question.
    const qint64 old = addProject(QStringLiteral("甲"), QStringLiteral("0001"));
    addProject(QStringLiteral("乙"), QStringLiteral("0002"));
    host.password = QStringLiteral("scrambled");
    // `NewProject` runs the dialog modally; the zero-delay timer fills it in from inside that
    // loop.
    QTimer::singleShot(0, [this] {
        auto *dialog = qobject_cast<TfrmNewGC *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("edtGC_NO"))->text(), QStringLiteral("0003"));
        EXPECT_EQ(
            dialog->findChild<QLineEdit *>(QStringLiteral("edtGC_NA"))->text(), QStringLiteral("未命名工程"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edtGC_NO"))->setText(QStringLiteral("0001"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edtGC_NA"))->setText(QStringLiteral("甲"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSetPassword")), Qt::LeftButton);
        dialogs.service().enqueue(ui::DialogService::Answer::Yes);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    EXPECT_TRUE(NewProject(host));
    EXPECT_EQ(dialogs.service().shownTexts(), QStringList { QStringLiteral("文件已经存在,是否覆盖?") });
    // The host records what it opened as the path, a '#', and a row key. The key expected is that
    // of the first project's row.
    EXPECT_EQ(host.opened,
        QStringList {
            projectPath(QStringLiteral("甲0001.qv")) + QStringLiteral("#") + QString::number(old) });
}

} // namespace

namespace {

// The recycle grid carries its own popup menu. Its layout action opens `TfrmSetGridInfo` modally,
// and that dialog is driven from a zero-delay timer.
TEST_F(Dialogs, TheRecycleListsLayoutIsEditedFromItsPopupMenu)
{
    TfrmResumeGC dialog;
    auto *menu = dialog.grid()->popupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("pmResumeGC"));
    QTimer::singleShot(0, [] {
        auto *layout = qobject_cast<TfrmSetGridInfo *>(QApplication::activeModalWidget());
        ASSERT_NE(layout, nullptr);
        {
            auto *tree = layout->findChild<QTreeWidget *>(QStringLiteral("tvGridInfo"));
            // Scoped so the tree pointer is not used past choosing the fourth item, the one that
            // maps to grid column 3.
            tree->setCurrentItem(tree->topLevelItem(3));
        }
        // Clicking flips the chosen column's show setting. The column starts shown, so after OK it
        // is hidden.
        layout->findChild<QCheckBox *>(QStringLiteral("cbShow"))->click();
        QTest::mouseClick(layout->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    dialog.findChild<QAction *>(QStringLiteral("acSetResumeGCInfo"))->trigger();
    EXPECT_TRUE(dialog.grid()->isGridColumnHidden(3));
}

} // namespace
