// The one-call routines the frame and the project window use: each shows its dialog modally
// (or, for the palette, once and again), applies on OK and reports whether it was confirmed.
#include "DialogsFixture.h"
#include "model/tree/TreeFixture.h"

#include "platform/ui/StringGrid.h"
#include "platform/ui/TreeList.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/TfrmGCLGS.h"
#include "workspace/dialogs/TfrmSetConfig.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmSymbol.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace jss {
namespace {

// Once the modal dialog of class T is up, `drive` acts on it like a user would.
template<class T> void whenShown(std::function<void(T &)> drive)
{
    // Modal entry points block in their own exec() loop, so this must be called before them.
    // singleShot(0) queues the lambda to run inside that loop, where activeModalWidget is the
    // dialog. If no modal dialog of type T is up, qobject_cast yields null and the ASSERT fails
    // and returns from the lambda only.
    QTimer::singleShot(0, [drive] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        drive(*dialog);
    });
}

class EntryPointsTest : public test::DialogsFixture
{
};

TEST_F(EntryPointsTest, FormulaEditorTrueOnlyWhenConfirmed)
{
    test::ProjectFixture project;
    TQDItem *qd = test::addBill(test::addDivision(test::addUnit(project.dx)), QStringLiteral("1"));
    const TSysConfig &c = config();
    // Cancel runs first on the same bill. Its formula must still be "1" afterwards, so the OK run
    // starts from an unchanged item.
    for (const bool confirm : { false, true }) {
        whenShown<TfrmGCLGS>([confirm](TfrmGCLGS &d) {
            d.MemGS->setPlainText(QStringLiteral("2+2"));
            d.EvaluateFormula();
            QTest::mouseClick(confirm ? d.btnOK : d.btnCancel, Qt::LeftButton);
        });
        // EditQDFormula returns only after the queued drive has typed "2+2", evaluated it and
        // clicked a button. The result tells which button was clicked.
        EXPECT_EQ(EditQDFormula(qd, &c), confirm);
        EXPECT_EQ(qd->GS(), confirm ? QStringLiteral("2+2") : QStringLiteral("1"));
    }
    // With a null line item the call reports false.
    EXPECT_FALSE(EditGSFormula(nullptr, &c));
}

TEST_F(EntryPointsTest, ColumnSettingsApplyOnOk)
{
    ui::StringGrid grid;
    grid.setColumnCount(2);
    for (int c = 0; c < 2; ++c) {
        auto p = std::make_shared<TGridColProp>();
        p->Caption = QStringLiteral("列%1").arg(c);
        grid.setCellObject(c, 0, p);
    }
    // Writes the props into the grid, so header row 0 holds the captions (cell (1, 0) reads 列1)
    // before any edit.
    ApplyGridColProps(grid);
    for (const bool confirm : { false, true }) {
        whenShown<TfrmSetGridInfo>([confirm](TfrmSetGridInfo &d) {
            // Node 1 is renamed in the dialog. Only the OK run may carry the new name into the
            // grid header.
            d.tvGridInfo->setCurrentItem(d.tvGridInfo->topLevelItem(1));
            d.edtColName->setText(QStringLiteral("名称"));
            QTest::mouseClick(confirm ? d.btnOK : d.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(EditGridColumns(grid), confirm);
        EXPECT_EQ(grid.cellText(1, 0), confirm ? QStringLiteral("名称") : QStringLiteral("列1"));
    }

    ui::TreeList list;
    auto p = std::make_shared<TGridColProp>();
    p->EditorType = TGridColProp::PickList;
    // The column is created as a Text column but carries a PickList prop. The test expects OK to
    // rebuild its kind from the prop and to give it the unit list passed to EditTreeListColumns.
    list.columnForWrite(list.addColumn(ui::TreeListColumn::Kind::Text)).object = p;
    whenShown<TfrmSetGridInfo>([](TfrmSetGridInfo &d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); });
    EXPECT_TRUE(EditTreeListColumns(list, { QStringLiteral("m3") }));
    EXPECT_EQ(list.column(0).kind, ui::TreeListColumn::Kind::PickList);
    EXPECT_EQ(list.column(0).pickItems, QStringList({ "m3" }));
}

TEST_F(EntryPointsTest, SettingsWrittenOnlyOnOk)
{
    // The config is built from INI text with an auto-save interval of 3, so a cancelled edit to 5
    // must leave 3.
    TSysConfig &c = config(QStringLiteral("[其他设置]\n自动保存时间间隔=3\n"));
    for (const bool confirm : { false, true }) {
        whenShown<TfrmSetConfig>([confirm](TfrmSetConfig &d) {
            d.seSaveTime->setValue(5);
            QTest::mouseClick(confirm ? d.btnOK : d.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(EditSystemConfig(c), confirm);
        EXPECT_EQ(c.GetAutoSaveMinutes(), confirm ? 5 : 3);
    }
}

TEST_F(EntryPointsTest, OnePaletteShownAgainAfterClosing)
{
    QWidget frame;
    // The palette is shown without a modal loop and returned at once. QPointer turns null if the
    // palette is deleted.
    QPointer<TfrmSymbol> first = ShowSymbolPalette({}, &frame);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Close hides the palette without deleting it, so the next call finds the same object and
    // shows it again.
    QTest::mouseClick(first->btnClose, Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(ShowSymbolPalette({}, &frame), first.data());
    EXPECT_TRUE(first->isVisible());
}

} // namespace
} // namespace jss
