/*
 * Exercises the project overview page and the division total page against a project opened in the
 * workspace fixture. Each test gets its project from openSample, which writes and opens it, adds
 * it to the catalogue, loads the template's overview rows and gives them the project's name, and
 * then binds a standalone GCGKPage or TotalPage to that project or to one of its divisions. Edits
 * go through the grid as a user makes them: F2 opens the cell editor, the text is set, Return
 * commits, and processing events runs the delegate's queued commit. Dialog answers and save paths
 * are queued on the fixture's dialog service before the click that asks for them, and shown
 * messages are read back from it.
 */
#include "workspace/WorkspaceFixture.h"

#include "OpenPyxl.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TQDItem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "platform/ui/StringGrid.h"
#include "services/data/DatabaseHelpers.h"
#include "services/project/NewProject.h"
#include "services/store/Catalogue.h"
#include "services/store/ProjectNames.h"
#include "workspace/project/GCGKPage.h"
#include "workspace/project/TotalPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace jss;
using Answer = ui::DialogService::Answer;

namespace {

class OverviewPagesTest : public test::WorkspaceFixture
{
protected:
    // The system database is filled from its SQL script before it is opened, because
    // LoadDefaultGCGK in openSample reads the overview template through DM->ddSysQD.
    void SetUp() override
    {
        test::WorkspaceFixture::SetUp();
        test::runSql(path(QStringLiteral("Data/System.mdb")),
            test::readAll(test::dataPath(QStringLiteral("../../data/sql/system.sql"))));
        // The template is read through the library database's connection, as the program does.
        ASSERT_TRUE(OpenDatabase(DM->ddSysQD, path(QStringLiteral("Data/System.mdb"))));
    }

    // The sample project, catalogued, with the template's overview rows naming it.
    TfrmChild *openSample(const QString &number = QStringLiteral("0001"))
    {
        // The argument names the written file, not the project, so cases that open one project
        // each pass different numbers and never write the same file.
        m_file = writeProject(QStringLiteral("综合办公楼") + number);
        TfrmChild *child = open(m_file);
        // A failed open gives null, which the callers' ASSERT_NE turns into a stopped test.
        if (!child)
            return nullptr;
        // WriteManageRow adds the project to the catalogue; the key it returns is kept on the
        // child so catalogueName can read the stored name back by it.
        child->setCatalogueKey(int(WriteManageRow(child->project()->GCInfo(), m_file, false)));
        // The template rows replace the project's overview rows, and SetGCMC then puts the
        // project's name into them, so the GCMC row starts equal to GCInfo's name, the baseline
        // the rename test compares with.
        LoadDefaultGCGK(child->project());
        child->project()->GCGKList()->SetGCMC(child->project()->GCInfo().GCMC());
        return child;
    }

    // The grid row of the overview row keyed `bl`.
    static int rowOf(const GCGKPage &page, const QString &bl)
    {
        // Row 0 is the header and is skipped; rows without an item never match, and -1 for no
        // match is caught by the callers' ASSERT_GT.
        for (int r = 1; r < page.asgGCGK->rowCount(); ++r)
            if (const TGCGKItem *item = page.rowItem(r); item && item->BL() == bl)
                return r;
        return -1;
    }

    static int contentColumn(const ui::StringGrid &grid)
    {
        // The column is found by its id NR rather than by position; -1 when no column has it.
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.columnId(c) == QStringLiteral("NR"))
                return c;
        return -1;
    }

    // Opens the cell's editor with F2, as the user does.
    static QWidget *startEditing(ui::StringGrid &grid, int col, int row)
    {
        // setCurrentCell takes the column first, then the row.
        grid.setCurrentCell(col, row);
        QTest::keyClick(&grid, Qt::Key_F2);
        // The open editor is the viewport's shown child; closed ones wait hidden for deletion.
        for (QWidget *w : grid.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    static void typeInto(ui::StringGrid &grid, int col, int row, const QString &text)
    {
        // Fails the calling test through ASSERT_NE when F2 opened no visible editor; the Return
        // below is then never sent.
        QWidget *editor = startEditing(grid, col, row);
        ASSERT_NE(editor, nullptr);
        // Chinese text cannot be typed as key clicks; it goes in as an input method would.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        else if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(text);
        // Return ends the edit and hands the value to the delegate.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on a queued call
    }

    static QString catalogueName(int key)
    {
        // Reads GC_NA of the catalogue row keyed `key`; with no such row the result is an empty
        // string, so a missing entry fails the comparison instead of crashing.
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select GC_NA from Manage Where GC_ID=%1").arg(key));
        q.open();
        return q.eof() ? QString() : q.fieldByName(QStringLiteral("GC_NA")).asString();
    }

    // Path of the project file written by the last openSample.
    QString m_file;
};

} // namespace

TEST_F(OverviewPagesTest, ContentEditorFollowsTheTemplateKind)
{
    TfrmChild *child = openSample();
    ASSERT_NE(child, nullptr);
    GCGKPage page;
    page.resize(600, 400);
    page.show();
    page.setProject(child->project(), child->catalogueKey());
    ui::StringGrid &grid = *page.asgGCGK;
    const int nr = contentColumn(grid);
    // Greater than zero also guarantees that nr - 1 is a real column for the check below.
    ASSERT_GT(nr, 0);

    struct Case
    {
        const char *bl;
        GCGKEditorKind kind;
        const char *editorClass;
    };
    const Case cases[] = {
        { "BZDW", GCGKEditorKind::DropDown, "QComboBox" },
        { "DATE", GCGKEditorKind::Date, "QDateEdit" },
        { "GCMC", GCGKEditorKind::Plain, "QLineEdit" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bl);
        const int row = rowOf(page, QLatin1String(c.bl));
        ASSERT_GT(row, 0);
        // The kind depends on the cell, not only on the row: the content column of BZDW gives
        // DropDown while the column to its left gives Plain.
        EXPECT_EQ(page.editorKind(nr, row), c.kind);
        EXPECT_EQ(page.editorKind(nr - 1, row), GCGKEditorKind::Plain) << "only the content column";
        QWidget *editor = startEditing(grid, nr, row);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->inherits(c.editorClass)) << editor->metaObject()->className();
        // Escape cancels, so no value is written and the next case opens a fresh editor.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // A key the template does not know falls back to a plain text editor.
    EXPECT_EQ(GCGKEditorKindOf(QStringLiteral("NOSUCHKEY")), GCGKEditorKind::Plain);

    // A drop-down edit takes free text; the date picker writes the date as text.
    typeInto(grid, nr, rowOf(page, QStringLiteral("BZDW")), QStringLiteral("一公司"));
    EXPECT_EQ(child->project()->GCGKList()->BZDW(), QStringLiteral("一公司"));
    const int dateRow = rowOf(page, QStringLiteral("DATE"));
    auto *date = qobject_cast<QDateEdit *>(startEditing(grid, nr, dateRow));
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2026, 3, 4));
    // The picked date is stored as zero-padded year-month-day text, as the expected string shows.
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(child->project()->GCGKList()->GetValue(QStringLiteral("DATE")), QStringLiteral("2026-03-04"));
}

TEST_F(OverviewPagesTest, AProjectNameEditIsTestedAndAppliedOnlyWhenChanged)
{
    struct Case
    {
        const char *typed;
        bool renamed;
        const char *message; // shown to the user, or null
    };
    // Three outcomes: the same name changes nothing, a name with a slash is refused with a
    // message, a new valid name renames.
    const Case cases[] = {
        { "综合办公楼", false, nullptr }, // unchanged: nothing renamed, nothing asked
        { "综合/办公楼", false, "invalid" },
        { "新办公楼", true, nullptr },
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmChild *child = openSample(QStringLiteral("000%1").arg(++number));
        ASSERT_NE(child, nullptr);
        const QString before = child->projectFile();
        GCGKPage page;
        page.resize(600, 400);
        page.show();
        page.setProject(child->project(), child->catalogueKey());
        QSignalSpy renamed(&page, &GCGKPage::projectRenamed);
        const int shownBefore = static_cast<int>(m_dialogs.service().shown().size());
        const int row = rowOf(page, QStringLiteral("GCMC"));
        ASSERT_GT(row, 0);
        typeInto(*page.asgGCGK, contentColumn(*page.asgGCGK), row, QString::fromUtf8(c.typed));

        // Only a real rename changes the name; the refused case leaves all four places unchanged:
        // overview rows, project info, grid cell and catalogue row.
        const QString name = c.renamed ? QString::fromUtf8(c.typed) : QStringLiteral("综合办公楼");
        EXPECT_EQ(child->project()->GCGKList()->GCMC(), name);
        EXPECT_EQ(child->project()->GCInfo().GCMC(), name);
        EXPECT_EQ(page.asgGCGK->cellText(contentColumn(*page.asgGCGK), row), name);
        EXPECT_EQ(catalogueName(child->catalogueKey()), name);
        ASSERT_EQ(renamed.size(), c.renamed ? 1 : 0);
        // A rename moves the project file, so the old path exists exactly when nothing was
        // renamed.
        EXPECT_EQ(QFile::exists(before), !c.renamed);
        if (c.renamed) {
            // The signal's first argument is the new file path, whose file name must begin with
            // the new project name.
            const QString now = renamed.first().first().toString();
            EXPECT_TRUE(QFile::exists(now));
            EXPECT_TRUE(QFileInfo(now).fileName().startsWith(name));
        }
        // Only texts shown during this case count; earlier cases' messages stay in the service.
        const QStringList shown = m_dialogs.service().shownTexts().mid(shownBefore);
        if (c.message)
            EXPECT_EQ(shown, QStringList { InvalidProjectNameMessage });
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        // One project window at a time: this one goes before the next case opens its own.
        m_dialogs.service().enqueue(Answer::No);
        // Closing asks about saving, answered by the queued No; flushing deferred deletes destroys
        // the window before the next case opens its own.
        subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OverviewPagesTest, ResetAsksAndReplacesTheRowsOnYes)
{
    TfrmChild *child = openSample();
    ASSERT_NE(child, nullptr);
    GCGKPage page;
    page.setProject(child->project(), child->catalogueKey());
    TGCGKList *rows = child->project()->GCGKList();
    rows->SetValue(QStringLiteral("BZR"), QStringLiteral("张三"));
    page.refresh();
    const int before = page.asgGCGK->rowCount();
    // The reset button is taken as the first tool button found under AdvPanel9, and its caption
    // confirms the choice.
    auto *reset = page.AdvPanel9->findChild<QToolButton *>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("重置"));

    // Answered No, the reset leaves BZR as set and only its confirmation question is shown.
    m_dialogs.service().enqueue(Answer::No);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(rows->BZR(), QStringLiteral("张三"));
    EXPECT_EQ(m_dialogs.service().shownTexts().last(), QStringLiteral("是否重置项目?"));

    // Answered Yes, the rows are replaced: BZR is empty again, the row count is unchanged, and
    // grid row 1 holds the new list's first item, so the page was rebuilt on the replacement list.
    m_dialogs.service().enqueue(Answer::Yes);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(rows->BZR(), QString());
    EXPECT_EQ(page.asgGCGK->rowCount(), before);
    EXPECT_EQ(page.rowItem(1), rows->GetItem(0)) << "the grid shows the new rows";
}

TEST_F(OverviewPagesTest, TotalPageListsTheDivisionsBillsAndExportsThem)
{
    TfrmChild *child = openSample();
    ASSERT_NE(child, nullptr);
    TFBItem *division = child->project()->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    TotalPage page;
    page.resize(700, 400);
    page.show();
    page.setDivision(division);
    ui::StringGrid &grid = *page.asgTotal;
    // One header row plus one row per bill of the division.
    ASSERT_EQ(grid.rowCount(), 1 + division->GetQDList()->childCount());
    const auto findColumn = [&](const char *id) {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.columnId(c) == QLatin1String(id))
                return c;
        return -1;
    };
    EXPECT_EQ(grid.cellText(findColumn("BH"), 1), QStringLiteral("010101001001"));
    EXPECT_EQ(grid.cellText(findColumn("MC"), 2), division->GetQDList()->GetItem(1)->MC());

    // "重新汇总" shows what changed since.
    division->GetQDList()->Add()->SetBH(QStringLiteral("0101"));
    QTest::mouseClick(page.AdvPanel8->findChild<QToolButton *>(QStringLiteral("btnReTotal")), Qt::LeftButton);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cellText(findColumn("BH"), 3), QStringLiteral("0101"));

    const QString target = path(QStringLiteral("汇总"));
    // The queued path answers the save dialog; the exporter adds the .xlsx suffix.
    m_dialogs.service().enqueuePath(target);
    QTest::mouseClick(
        page.AdvPanel8->findChild<QToolButton *>(QStringLiteral("btnTotalExportToExcel")), Qt::LeftButton);
    const QString file = target + QStringLiteral(".xlsx");
    ASSERT_TRUE(QFile::exists(file));
    // Without openpyxl the workbook cannot be read and the test is skipped; the file check above
    // still holds.
    const std::optional<QJsonObject> book = test::readWorkbook(file);
    if (!book)
        GTEST_SKIP() << "openpyxl is not installed";
    const QJsonObject sheet = book->value(QStringLiteral("sheets")).toArray().first().toObject();
    EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("工程量汇总"));
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    // Columns as shown: the fixed number column is A, the code B.
    EXPECT_EQ(cells.value(QStringLiteral("B1")).toObject().value(QStringLiteral("v")).toString(),
        QStringLiteral("项目编码"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")).toObject().value(QStringLiteral("h")).toString(),
        QStringLiteral("center"));
    // Grid row r lands on sheet row r + 1 because the header is row 1, so the added bill at grid
    // row 3 is B4; type s keeps the code as text, leading zero included.
    const QJsonObject code = cells.value(QStringLiteral("B4")).toObject();
    EXPECT_EQ(code.value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(code.value(QStringLiteral("v")).toString(), QStringLiteral("0101"));
    // No fifth row: the sheet has the grid's four rows.
    EXPECT_EQ(cells.value(QStringLiteral("A5")).toObject(), QJsonObject()) << "rows end with the grid's";
}
