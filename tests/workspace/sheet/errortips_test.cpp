// A formula that does not calculate says why: in the tool tip of its row, drawn in the error
// colour, and beside the quantity of the formula editor while it is typed.
#include "SheetFixture.h"

#include "model/tree/FormulaFailure.h"
#include "workspace/dialogs/TfrmGCLGS.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

using namespace jss;

namespace {

class ErrorTips : public test::SheetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::SheetFixture::SetUp());
        action("acQDFullExpand")->trigger();
        settle();
    }

    TGSItem *line() const
    {
        return division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(0);
    }

    QPoint cellCentre(const xml::XmlNode *item, const char *columnId) const
    {
        const ui::TreeNodeId id = sheet->nodeOf(item);
        EXPECT_NE(id, ui::NoNode);
        const int col = sheet->columnById(QString::fromLatin1(columnId));
        sheet->scrollTo(sheet->treeModel()->indexOf(id, col));
        return sheet->cellRect(id, col).center();
    }

    // The tip the mouse resting on the cell brings up; empty when none shows.
    QString tipAt(const xml::XmlNode *item, const char *columnId) const
    {
        // A tip shown before goes after a moment.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        const QPoint at = cellCentre(item, columnId);
        QHelpEvent rest(QEvent::ToolTip, at, sheet->viewport()->mapToGlobal(at));
        QApplication::sendEvent(sheet->viewport(), &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(ErrorTips, AFailedLineSaysWhyInItsToolTipAndInTheFormulaEditor)
{
    TGSItem *bad = line();
    typeInto(bad, "MC", QStringLiteral("3.6×(2.4+"));
    ASSERT_EQ(bad->MC(), QStringLiteral("3.6×(2.4+"));
    ASSERT_TRUE(bad->IsCalcError());
    const QString reason = bad->CalcErrorReason();
    ASSERT_TRUE(reason.startsWith(QStringLiteral("计算式无法计算："))) << reason.toStdString();

    // Anywhere on its row, not only on the formula.
    for (const char *column : { "MC", "SL" })
        EXPECT_EQ(tipAt(bad, column), reason) << column;
    // A line that calculates shows no such tip.
    EXPECT_EQ(tipAt(division()->GetQDList()->GetItem(0)->GetDEList()->GetItem(0)->GetGSList()->GetItem(1), "MC"),
        QString());

    bool shown = false;
    test::whenModal<TfrmGCLGS>([&](TfrmGCLGS *editor) {
        shown = true;
        auto *why = editor->findChild<QLabel *>(QStringLiteral("lblGSError"));
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->text(), reason);
        // The bracket typed in closes it: the reason goes, the quantity comes.
        editor->MemGS->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->MemGS, QStringLiteral("1"));
        EXPECT_TRUE(why->text().contains(QStringLiteral("缺少右括号"))) << why->text().toStdString();
        EXPECT_EQ(editor->edtSL->toolTip(), why->text());
        QTest::keyClicks(editor->MemGS, QStringLiteral(")"));
        EXPECT_EQ(why->text(), QString());
        EXPECT_EQ(editor->edtSL->text(), QStringLiteral("12.24"));
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    const QPoint at = cellCentre(bad, "MC");
    QTest::mousePress(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(sheet->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(sheet->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(shown);
}

} // namespace
