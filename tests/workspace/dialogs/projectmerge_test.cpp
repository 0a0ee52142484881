// Merging divisions of another project and summarising divisions: the check propagation of the
// structure tree, where merged divisions land, their recalculation in this project, the
// summary division, and the routines closed with OK or cancelled.
#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TQDItem.h"
#include "workspace/ProjectHost.h"
#include "workspace/dialogs/StructureCheckTree.h"
#include "workspace/dialogs/TfrmMergeZGC.h"
#include "workspace/dialogs/TfrmTotalFB.h"
#include "workspace/structure/ShowGCStru.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace jss;

namespace {

// A unit project with its divisions; each division holds bills written as "BW=GS" or "GS".
struct Unit
{
    // Name given to the unit project.
    QString name;
    // Each division's name paired with its bills in the "BW=GS" or "GS" form.
    std::vector<std::pair<QString, QStringList>> divisions;
};

TDXGCItem *buildProject(TQNNativeXML &doc, const QString &name, const std::vector<Unit> &units)
{
    // The project header goes into the document root before the project item is attached.
    TGCInfo header(&doc);
    header.SetGCMC(name);
    static_cast<TQNXmlNode *>(doc.root())->Assign(&header);
    auto owned = std::make_unique<TDXGCItem>(&doc);
    TDXGCItem *project = owned.get();
    // The document root takes ownership, so the returned pointer lives as long as doc.
    doc.root()->appendChild(std::move(owned));
    for (const Unit &u : units) {
        TDWGCItem *unit = project->DWGCList()->Add();
        unit->SetMC(u.name);
        for (const auto &[divisionName, bills] : u.divisions) {
            TFBItem *division = unit->GetFBList()->Add();
            division->SetMC(divisionName);
            for (const QString &bill : bills) {
                TQDItem *qd = division->GetQDList()->Add();
                qd->SetMC(divisionName + QStringLiteral("清单"));
                // "A=10" gives BW "A" and GS "10"; "3" or "A*2" has a single section, so section
                // -2 is empty and BW is left empty.
                qd->SetBW(bill.section(QLatin1Char('='), -2, -2));
                qd->SetGS(bill.section(QLatin1Char('='), -1));
                // Each bill gets one quota item, so tests can check that bills carry their quota
                // items along.
                qd->GetDEList()->Add()->SetMC(QStringLiteral("定额"));
            }
        }
    }
    // Computes quantities so SL() can be read straight away.
    project->CalculateAll();
    return project;
}

// "unit: division, division | unit: ..." for comparing whole structures.
QString structure(TDXGCItem *project)
{
    // Gives strings such as "本楼: 基础 | 甲楼: 土方, 砌体", in list order.
    QStringList units;
    TDWGCList *list = project->DWGCList();
    for (int u = 0; u < list->childCount(); ++u) {
        TDWGCItem *unit = list->GetItem(u);
        QStringList divisions;
        for (int f = 0; f < unit->GetFBList()->childCount(); ++f)
            divisions << unit->GetFBList()->GetItem(f)->MC();
        units << unit->MC() + QStringLiteral(": ") + divisions.join(QStringLiteral(", "));
    }
    return units.join(QStringLiteral(" | "));
}

QTreeWidgetItem *node(QTreeWidget &tree, const QString &text)
{
    // Returns the first node in tree order whose first column matches; on no match it records a
    // failure and returns nullptr.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Toggles a node's box as a user does from the keyboard: select it, press Space.
void toggle(QTreeWidget &tree, const QString &text)
{
    // Focus first, so the Space key reaches the tree's current item.
    tree.setFocus();
    tree.setCurrentItem(node(tree, text));
    QTest::keyClick(tree.viewport(), Qt::Key_Space);
}

QString checkedNodes(QTreeWidget &tree)
{
    QStringList names;
    // Only fully Checked nodes are listed, never partially checked ones, in tree order and joined
    // by commas.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            names << (*it)->text(0);
    return names.join(QLatin1Char(','));
}

class PickerHost : public ProjectHost, public CatalogueWindows
{
public:
    QWidget *hostWindow() override { return nullptr; }
    bool closeProjects() override { return true; }
    bool openProject(const QString &, const QString &) override { return false; }
    TDXGCItem *loadProjectFile(const QString &file, TQNNativeXML &document) override
    {
        if (refusePassword)
            return nullptr;
        // The file is read without any prompt and parsed into the given document.
        return document.LoadProject(TQNNativeXML::ReadFileToStream(file, false));
    }
    bool askNewPassword(QString &) override { return false; }
    QString currentProjectFile() const override { return {}; }
    void showProjectManager(ProjectHost &) override { }
    QString selectProjectFile(ProjectHost &) override
    {
        return picks.isEmpty() ? QString() : picks.takeFirst();
    }

    QStringList picks;
    bool refusePassword = false;
};

class ProjectMerge : public ::testing::Test
{
protected:
    // The other project has 甲楼 (土方 with A=10; 砌体 with "A*2" and "3") and 乙楼 (屋面 with "4"); this
    // project has only 本楼 with 基础, where A=20.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TQNNativeXML other;
        buildProject(other, QStringLiteral("另一工程"),
            { { QStringLiteral("甲楼"),
                  { { QStringLiteral("土方"), { QStringLiteral("A=10") } },
                      { QStringLiteral("砌体"), { QStringLiteral("A*2"), QStringLiteral("3") } } } },
                { QStringLiteral("乙楼"), { { QStringLiteral("屋面"), { QStringLiteral("4") } } } } });
        sourceFile = dir.path() + QStringLiteral("/另一工程0002.qv");
        other.SaveToFile(sourceFile, false);
        project = buildProject(doc, QStringLiteral("本工程"),
            { { QStringLiteral("本楼"), { { QStringLiteral("基础"), { QStringLiteral("A=20") } } } } });
        // Opening the dialog consumes the first pick, so tests that open it again refill the list.
        host.picks = { sourceFile };
    }

    // The merge dialog with the other project opened.
    std::unique_ptr<TfrmMergeZGC> openDialog()
    {
        // The same host serves both as the ProjectHost and as the second argument.
        auto dialog = std::make_unique<TfrmMergeZGC>(host, &host);
        EXPECT_TRUE(test::showActive(*dialog));
        // Clicking Open takes the next pick and loads that project into the tree.
        QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
        return dialog;
    }

    QTemporaryDir dir;
    QString sourceFile;
    TQNNativeXML doc;
    TDXGCItem *project = nullptr;
    PickerHost host;
    test::ScriptedDialogs dialogs;
};

TEST_F(ProjectMerge, CheckingFollowsTheTreeDownAndUp)
{
    auto dialog = openDialog();
    QTreeWidget &tree = *dialog->tvStru;
    EXPECT_EQ(checkedNodes(tree), QString());
    toggle(tree, QStringLiteral("砌体"));
    // Checking 砌体 checks its parents 甲楼 and 另一工程 as well.
    EXPECT_EQ(checkedNodes(tree), QStringLiteral("另一工程,甲楼,砌体"));
    toggle(tree, QStringLiteral("甲楼"));
    // Unchecking 甲楼 clears it and its divisions, while the root stays checked.
    EXPECT_EQ(checkedNodes(tree), QStringLiteral("另一工程"));
    toggle(tree, QStringLiteral("乙楼"));
    EXPECT_EQ(checkedNodes(tree), QStringLiteral("另一工程,乙楼,屋面"));
    toggle(tree, QStringLiteral("另一工程"));
    // Unchecking the root clears every node below it.
    EXPECT_EQ(checkedNodes(tree), QString());
}

TEST_F(ProjectMerge, CheckedDivisionsLandWhereAsked)
{
    struct Case
    {
        const char *what;
        QStringList ticks;
        // State of the merge-into-current-unit box.
        bool intoCurrent;
        // Whether a current unit is passed to mergeInto, or nullptr.
        bool haveCurrent;
        const char *result;
    };
    // Merging into the current unit with none given falls back to a new unit, as "into current
    // without one" shows with 乙楼.
    const Case cases[] = {
        { "two of one unit, new unit", { "土方", "砌体" }, false, true, "本楼: 基础 | 甲楼: 土方, 砌体" },
        { "whole project, new units", { "另一工程" }, false, true,
            "本楼: 基础 | 甲楼: 土方, 砌体 | 乙楼: 屋面" },
        { "into the current unit", { "砌体", "屋面" }, true, true, "本楼: 基础, 砌体, 屋面" },
        { "into current without one", { "屋面" }, true, false, "本楼: 基础 | 乙楼: 屋面" },
        { "nothing checked", {}, false, true, "本楼: 基础" },
    };
    for (const Case &c : cases) {
        // A fresh target each case, because mergeInto changes it.
        TQNNativeXML target;
        TDXGCItem *into = buildProject(target, QStringLiteral("本工程"),
            { { QStringLiteral("本楼"), { { QStringLiteral("基础"), { QStringLiteral("A=20") } } } } });
        host.picks = { sourceFile };
        auto dialog = openDialog();
        for (const QString &tick : c.ticks)
            toggle(*dialog->tvStru, tick);
        dialog->cbMergeToCurDWGC->setChecked(c.intoCurrent);
        // Called directly rather than through OK, so the result can be checked on this target.
        dialog->mergeInto(into, c.haveCurrent ? into->DWGCList()->GetItem(0) : nullptr);
        EXPECT_EQ(structure(into), QString::fromUtf8(c.result)) << c.what;
    }
}

TEST_F(ProjectMerge, MergedDivisionsAreRecalculatedHere)
{
    auto dialog = openDialog();
    toggle(*dialog->tvStru, QStringLiteral("砌体"));
    // In the other project A is 10; here it is 20.
    TQDItem *source = dynamic_cast<TFBItem *>(GCStruItem(node(*dialog->tvStru, QStringLiteral("砌体"))))
                          ->GetQDList()
                          ->GetItem(0);
    // In the other project 砌体's first bill is "A*2" with A=10, giving 20; merged here it becomes 2
    // × 20 = 40, and the plain "3" stays 3.
    EXPECT_DOUBLE_EQ(source->SL(), 20);
    // The return value counts the merged divisions, here the one checked division.
    ASSERT_EQ(dialog->mergeInto(project, nullptr), 1);
    // Merged without a current unit, it lands in a new second unit.
    TFBItem *merged = project->DWGCList()->GetItem(1)->GetFBList()->GetItem(0);
    EXPECT_DOUBLE_EQ(merged->GetQDList()->GetItem(0)->SL(), 40);
    EXPECT_DOUBLE_EQ(merged->GetQDList()->GetItem(1)->SL(), 3);
    // Bills come with their quota items.
    EXPECT_EQ(merged->GetQDList()->GetItem(0)->GetDEList()->childCount(), 1);
}

TEST_F(ProjectMerge, OpeningFailsLeaveTheTreeAsItWas)
{
    // After the first pick opens the source, the empty pick (no file chosen) and the missing file
    // both fail to open.
    host.picks = { sourceFile, QString(), dir.path() + QStringLiteral("/无此工程.qv") };
    auto dialog = openDialog();
    // The loaded tree's root has two units, 甲楼 and 乙楼.
    const int nodes = dialog->tvStru->topLevelItem(0)->childCount();
    ASSERT_EQ(nodes, 2);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
        ASSERT_EQ(dialog->tvStru->topLevelItemCount(), 1);
        EXPECT_EQ(dialog->tvStru->topLevelItem(0)->childCount(), nodes);
    }

    // A refused password: the tree is empty and OK copies nothing.
    host.picks = { sourceFile };
    host.refusePassword = true;
    QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
    // Unlike the failures above, a refused password clears the tree.
    EXPECT_EQ(dialog->tvStru->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->mergeInto(project, nullptr), 0);
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础"));
}

TEST_F(ProjectMerge, RoutineMergesOnOkAndNothingOnCancel)
{
    test::whenModal<TfrmMergeZGC>([](TfrmMergeZGC *dialog) {
        QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
        toggle(*dialog->tvStru, QStringLiteral("屋面"));
        // Escape cancels after a division was checked, so MergeZGC returns false and the project
        // is unchanged.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(MergeZGC(project, project->DWGCList()->GetItem(0), host, &host));
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础"));

    // Refilled because the first run consumed the only pick.
    host.picks = { sourceFile };
    test::whenModal<TfrmMergeZGC>([](TfrmMergeZGC *dialog) {
        QTest::mouseClick(dialog->btnOpen, Qt::LeftButton);
        toggle(*dialog->tvStru, QStringLiteral("屋面"));
        // The click toggles the box so 屋面 joins the current unit 本楼, as the expected structure
        // shows.
        QTest::mouseClick(dialog->cbMergeToCurDWGC, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(MergeZGC(project, project->DWGCList()->GetItem(0), host, &host));
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础, 屋面"));
}

// Reuses the ProjectMerge fixture for its files and project.
class DivisionSummary : public ProjectMerge
{
};

TEST_F(DivisionSummary, CheckedDivisionsBillsGoIntoOneNewLastDivision)
{
    TQNNativeXML sample;
    TDXGCItem *p = buildProject(sample, QStringLiteral("工程"),
        { { QStringLiteral("一号楼"),
              { { QStringLiteral("土方"), { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") } },
                  { QStringLiteral("砌体"), { QStringLiteral("4") } } } },
            { QStringLiteral("二号楼"),
                { { QStringLiteral("屋面"), { QStringLiteral("5"), QStringLiteral("6") } } } } });
    // The current division is 砌体 of 一号楼, and the summary is appended to that unit as its last
    // division.
    TFBItem *current = p->DWGCList()->GetItem(0)->GetFBList()->GetItem(1);
    TfrmTotalFB dialog(p, current);
    ASSERT_TRUE(test::showActive(dialog));
    EXPECT_TRUE(dialog.cbIsMerge->isChecked());
    toggle(*dialog.tvStru, QStringLiteral("土方"));
    toggle(*dialog.tvStru, QStringLiteral("屋面"));
    // Called directly so the new summary division is returned for inspection.
    TFBItem *summary = dialog.btnOKClick();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(structure(p), QStringLiteral("一号楼: 土方, 砌体, 汇总分部 | 二号楼: 屋面"));
    QStringList quantities;
    for (int i = 0; i < summary->GetQDList()->childCount(); ++i)
        quantities << QString::number(summary->GetQDList()->GetItem(i)->SL());
    // 土方 gives 1,2,3 and 屋面 gives 5,6; 砌体, the current division, is unchecked and adds nothing.
    EXPECT_EQ(quantities.join(QLatin1Char(',')), QStringLiteral("1,2,3,5,6"));
    // The last copied bill keeps its one quota item.
    EXPECT_EQ(summary->GetQDList()->GetItem(4)->GetDEList()->childCount(), 1);
    // The sources keep their bills.
    EXPECT_EQ(p->DWGCList()->GetItem(0)->GetFBList()->GetItem(0)->GetQDList()->childCount(), 3);
    EXPECT_EQ(p->DWGCList()->GetItem(1)->GetFBList()->GetItem(0)->GetQDList()->childCount(), 2);
}

TEST_F(DivisionSummary, RoutineNeedsACurrentDivision)
{
    // Nowhere to put the summary: nothing is shown, nothing changes.
    EXPECT_FALSE(TotalFB(project, nullptr));
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础"));

    TFBItem *current = project->DWGCList()->GetItem(0)->GetFBList()->GetItem(0);
    // Escape closes the summary dialog, so TotalFB returns false and nothing changes.
    test::whenModal<TfrmTotalFB>([](TfrmTotalFB *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(TotalFB(project, current));
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础"));

    test::whenModal<TfrmTotalFB>([](TfrmTotalFB *dialog) {
        // Checking the only division and pressing OK appends 汇总分部 after 基础.
        toggle(*dialog->tvStru, QStringLiteral("基础"));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TotalFB(project, current));
    EXPECT_EQ(structure(project), QStringLiteral("本楼: 基础, 汇总分部"));
}

} // namespace
