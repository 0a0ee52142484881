// Renders each dialog of the workspace to PNG so a person can judge the look:
// <build>/screenshots/<name>.png (JSS_BUILD_DIR), or the temporary folder.
#include "DialogsFixture.h"
#include "GuiTestSupport.h"
#include "model/tree/TreeFixture.h"

#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/dialogs/TfrmFindText.h"
#include "workspace/dialogs/TfrmGCLGS.h"
#include "workspace/dialogs/TfrmSetConfig.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"
#include "workspace/dialogs/TfrmShowNativeXML.h"
#include "workspace/dialogs/TfrmSymbol.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace jss {
namespace {

using test::inkPixels;
using test::shotPath;

class DialogShots : public test::DialogsFixture
{
protected:
    // Shows the widget, waits until the window system has exposed it and flushes pending events,
    // so that layout and painting are finished before the grab. It then saves the PNG at
    // shotPath(name) and requires more than 600 ink pixels, so a blank or barely painted shot
    // fails and the message names the dialog.
    void shoot(QWidget &w, const char *name)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        ASSERT_TRUE(image.save(shotPath(QString::fromUtf8(name))));
        EXPECT_GT(inkPixels(image), 600) << name;
    }
};

TEST_F(DialogShots, FormulaEditor)
{
    test::ProjectFixture project;
    TQDItem *qd
        = test::addBill(test::addDivision(test::addUnit(project.dx)), QStringLiteral("3.6×2.4[外墙]+1.2"));
    qd->SetBZ(QStringLiteral("一层外墙面积"));
    qd->Calculate(false);
    TfrmGCLGS d(&config());
    d.SetQDItem(qd);
    // The memo is left ending in "+", an incomplete formula. EvaluateFormula runs the evaluation
    // at once, without a keystroke, so the first shot shows the editor in that state.
    d.MemGS->setPlainText(QStringLiteral("3.6×2.4[外墙]+"));
    d.EvaluateFormula();
    shoot(d, "formula-editor.png");
    // The second page of the page control is shot on its own, under the notes file name.
    d.RzPageControl1->setCurrentIndex(1);
    shoot(d, "formula-editor-notes.png");
}

TEST_F(DialogShots, ColumnSettings)
{
    ui::StringGrid grid;
    grid.setColumnCount(5);
    const char *captions[] = { "序号", "工程编号", "工程名称", "建设单位", "选择" };
    for (int c = 0; c < 5; ++c) {
        auto p = std::make_shared<TGridColProp>();
        p->Caption = QString::fromUtf8(captions[c]);
        p->ColID = QStringLiteral("C%1").arg(c);
        // Column 3 is the only hidden one, so the settings shot shows one unticked node among
        // ticked ones.
        p->Showed = c != 3;
        grid.setCellObject(c, 0, p);
    }
    TfrmSetGridInfo d(QColor(0x80, 0x80, 0xFF));
    d.loadColumns(grid);
    // Selecting the third node fills the edit fields for the shot.
    d.tvGridInfo->setCurrentItem(d.tvGridInfo->topLevelItem(2));
    shoot(d, "column-settings.png");
}

TEST_F(DialogShots, FindWindow)
{
    ui::StringGrid grid;
    TfrmFindText d(grid);
    d.edtFintText->setText(QStringLiteral("外墙"));
    shoot(d, "find.png");
}

TEST_F(DialogShots, SymbolPalette)
{
    // The palette reads the symbol file shipped in the build's app folder, found through
    // JSS_BUILD_DIR.
    const QString shipped = qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/app/特殊符号.ini");
    TfrmSymbol d({}, shipped);
    shoot(d, "symbol-palette.png");
}

TEST_F(DialogShots, SettingsDialog)
{
    TfrmSetConfig d(config());
    shoot(d, "settings.png");
}

TEST_F(DialogShots, DataViewer)
{
    test::ProjectFixture project;
    // The root is named so the viewer's top node has a readable caption.
    project.root->setName(QStringLiteral("jsswj"));
    TFBItem *fb = test::addDivision(
        test::addUnit(project.dx, QStringLiteral("土建工程")), QStringLiteral("砌筑工程"));
    TDEItem *de = test::addQuota(
        test::addBill(fb, QStringLiteral("12.5"), QStringLiteral("Q1"), QStringLiteral("m3")));
    test::addLine(de, QStringLiteral("3.6×2.4"), QStringLiteral("L1"));
    TfrmShowNativeXML viewer(project.root.get(), {});
    // UpdateTV fills tvXML from the project tree. The first child of the top node is then made
    // current, so the shot shows a selection.
    viewer.UpdateTV();
    viewer.tvXML->setCurrentItem(viewer.tvXML->topLevelItem(0)->child(0));
    shoot(viewer, "data-viewer.png");
}

} // namespace
} // namespace jss
