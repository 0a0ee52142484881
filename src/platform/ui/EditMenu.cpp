/*
 * Replaces the captions of a pop-up menu's standard edit commands with Chinese ones. Each action
 * is matched by its object name against a fixed table, and any shortcut text after the caption's
 * tab is carried over.
 */
#include "platform/ui/EditMenu.h"

#include <QAction>
#include <QMenu>

namespace jss::ui {

void useChineseEditCaptions(QMenu &menu)
{
    // Qt names the standard commands after their icons.
    static const struct
    {
        const char *name;
        const char *caption;
    } captions[] = {
        { "edit-undo", "撤销(&U)" },
        { "edit-redo", "恢复(&R)" },
        { "edit-cut", "剪切(&T)" },
        { "edit-copy", "复制(&C)" },
        { "edit-paste", "粘贴(&P)" },
        { "edit-delete", "删除" },
        { "select-all", "全选(&A)" },
        { "link-copy", "复制链接地址(&L)" },
    };
    for (QAction *action : menu.actions()) {
        for (const auto &c : captions) {
            if (action->objectName() != QLatin1String(c.name))
                continue;
            // The shortcut follows a tab in the caption.
            const QString text = action->text();
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            // With the text "Undo\tCtrl+Z", tab is 4 and mid(4) keeps "\tCtrl+Z" after the new
            // caption; when there is no tab, only the new caption is set.
            action->setText(QString::fromUtf8(c.caption) + (tab < 0 ? QString() : text.mid(tab)));
        }
    }
}

} // namespace jss::ui
