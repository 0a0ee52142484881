#pragma once

#include "GuiTestSupport.h"

#include "platform/ui/StringGrid.h"
#include "workspace/dialogs/TfrmSetGridInfo.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace jss::test {

// What a user does in the column-settings dialog: picks one column, renames it (ASCII text, as
// typed) or unticks it, and presses OK.
struct GridSettingsAnswer
{
    int column = 1;
    QString caption; // empty: the column is hidden instead
};

// Answers the next column-settings dialog once it is up. `offered` receives the captions of
// the columns it offered, so a test sees which grid it was opened on.
inline void answerGridSettings(const GridSettingsAnswer &answer, std::shared_ptr<QStringList> offered)
{
    whenModal<TfrmSetGridInfo>([answer, offered](TfrmSetGridInfo *dialog) {
        QTreeWidget *tree = dialog->tvGridInfo;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            *offered << tree->topLevelItem(i)->text(0);
        if (QTreeWidgetItem *node = tree->topLevelItem(answer.column)) {
            const QRect rect = tree->visualItemRect(node);
            // On the text, away from the tick box at its left.
            QTest::mouseClick(
                tree->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
            if (answer.caption.isEmpty()) {
                QStyleOptionButton option;
                option.initFrom(dialog->cbShow);
                const QRect box = dialog->cbShow->style()->subElementRect(
                    QStyle::SE_CheckBoxIndicator, &option, dialog->cbShow);
                QTest::mouseClick(dialog->cbShow, Qt::LeftButton, {}, box.center());
            } else {
                QTest::mouseClick(dialog->edtColName, Qt::LeftButton);
                QTest::keyClick(dialog->edtColName, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dialog->edtColName, answer.caption);
            }
        }
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
}

// The captions of the shown columns of a grid, from the second on.
inline QStringList shownCaptions(const ui::StringGrid &grid)
{
    QStringList captions;
    for (int c = 1; c < grid.columnCount(); ++c)
        if (!grid.isGridColumnHidden(c))
            captions << grid.cellText(c, 0);
    return captions;
}

// Right-clicks a grid cell and chooses the pop-up menu's item with this text.
inline bool chooseFromGridMenu(ui::StringGrid &grid, int col, int row, const QString &item)
{
    const QPoint at = grid.cellRect(col, row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    QMenu *menu = grid.popupMenu();
    if (!menu || !QTest::qWaitForWindowExposed(menu))
        return false;
    for (QAction *action : menu->actions())
        if (action->text() == item && action->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    menu->close();
    return false;
}

} // namespace jss::test
