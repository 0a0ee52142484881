/*
 * Lets an outside test find on-screen targets through files. fromEnvironment makes a probe only
 * when JSS_TEST_PROBE names a folder, and its timer then calls poll every 15 ms. poll reads and
 * deletes "query", answers each line through answer, and publishes the replies by writing
 * "answer.part" and renaming it to "answer". answer dispatches on the question's first word. The
 * helpers find shown widgets, preferring the top window, map rectangles to screen coordinates, and
 * walk a division's items by 1-based path.
 */
#include "TestProbe.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/StringGrid.h"
#include "workspace/sheet/QDSheet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace jss {

namespace {

QString rectText(const QWidget *on, const QRect &r)
{
    // A null widget or an invalid rectangle, such as an item with no visual rect, becomes "none".
    if (!on || !r.isValid())
        return QStringLiteral("none");
    // Only the top-left corner is mapped to the screen; width and height stay as given. For
    // example, r = (10,5,80,20) on a widget at global (100,200) gives "110 205 80 20".
    const QPoint p = on->mapToGlobal(r.topLeft());
    return QStringLiteral("%1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(r.width()).arg(r.height());
}

QWidget *topWindow()
{
    // A modal widget wins over the active window, since it is the one taking input.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The shown widget of that name, in the active window when it has one.
template<class T = QWidget> T *shown(const QString &name)
{
    // The first match outside the top window is kept as a fallback and is returned only when
    // nothing inside the top window matches.
    T *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *t = qobject_cast<T *>(w);
        if (!t || w->objectName() != name || !w->isVisible())
            continue;
        if (w->window() == topWindow())
            return t;
        if (!found)
            found = t;
    }
    return found;
}

// The item at a path of 1-based positions: bill, quota item, line.
xml::XmlNode *itemAt(TFBItem *division, const QString &path)
{
    // For example, "2.1.3" selects bill index 1, then quota item index 0, then line index 2.
    const QStringList parts = path.split(QLatin1Char('.'));
    if (!division || parts.isEmpty() || parts.size() > 3)
        return nullptr;
    TQDItem *bill = division->GetQDList()->GetItem(parts[0].toInt() - 1);
    // The path stops at the level of its last part, and a missing item at any level gives null.
    if (!bill || parts.size() == 1)
        return bill;
    TDEItem *quota = bill->GetDEList()->GetItem(parts[1].toInt() - 1);
    if (!quota || parts.size() == 2)
        return quota;
    return quota->GetGSList()->GetItem(parts[2].toInt() - 1);
}

QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    // An unnamed widget is reported by its class name instead.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

std::unique_ptr<TestProbe> TestProbe::fromEnvironment()
{
    const QString folder = qEnvironmentVariable("JSS_TEST_PROBE");
    // With the variable unset or empty there is no probe and no timer.
    if (folder.isEmpty())
        return nullptr;
    return std::unique_ptr<TestProbe>(new TestProbe(folder));
}

TestProbe::TestProbe(const QString &folder)
    : m_folder(folder)
{
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    // The timer runs on the GUI thread, so each answer sees the widgets as they stand between
    // events.
    m_timer.start(15);
}

void TestProbe::poll()
{
    QFile query(m_folder + QStringLiteral("/query"));
    if (!query.open(QIODevice::ReadOnly))
        return;
    const QStringList questions
        = QString::fromUtf8(query.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    query.close();
    // The query is removed before answering, so the next tick does not answer the same questions
    // again.
    query.remove();
    QStringList answers;
    for (const QString &q : questions)
        answers << answer(q);
    QFile out(m_folder + QStringLiteral("/answer.part"));
    if (!out.open(QIODevice::WriteOnly))
        return;
    // There is one answer per question, in order, and the file ends with a newline.
    out.write(answers.join(QLatin1Char('\n')).toUtf8() + '\n');
    out.close();
    // Writing aside and then renaming means the asker sees the answer file only when it is whole.
    QDir(m_folder).rename(QStringLiteral("answer.part"), QStringLiteral("answer"));
}

QString TestProbe::answer(const QString &question) const
{
    // Splitting on single spaces keeps empty parts, so q.mid(n).join(' ') restores a caption's
    // spaces exactly.
    const QStringList q = question.split(QLatin1Char(' '));
    // value() gives an empty string for a missing part, so a short question falls through to
    // "none".
    const QString kind = q.value(0);
    if (kind == QLatin1String("widget")) {
        const QWidget *w = shown(q.value(1));
        return rectText(w, w ? w->rect() : QRect());
    }
    if (kind == QLatin1String("sheetcell")) {
        QDSheet *sheet = shown<QDSheet>(QStringLiteral("dxtlQD"));
        // Rows about to be rebuilt are not answered: the asker waits for the rebuild.
        if (!sheet || sheet->isStale())
            return QStringLiteral("none");
        const ui::TreeNodeId node = sheet->nodeOf(itemAt(sheet->division(), q.value(1)));
        const int col = sheet->columnById(q.value(2));
        // Both the item path and the column ID must resolve; otherwise the answer is "none".
        if (node == ui::NoNode || col < 0)
            return QStringLiteral("none");
        // Cell rectangles are in viewport coordinates, so the viewport is the widget that maps
        // them to the screen.
        return rectText(sheet->viewport(), sheet->cellRect(node, col));
    }
    if (kind == QLatin1String("gridcell")) {
        const auto *grid = shown<ui::StringGrid>(q.value(1));
        // The question's COL and ROW go to cellRect in that order; non-numbers become 0.
        return grid ? rectText(grid->viewport(), grid->cellRect(q.value(2).toInt(), q.value(3).toInt()))
                    : QStringLiteral("none");
    }
    if (kind == QLatin1String("treeitem")) {
        const auto *tree = shown<QTreeWidget>(q.value(1));
        const QString text = q.mid(2).join(QLatin1Char(' '));
        const QList<QTreeWidgetItem *> items = tree
            ? tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)
            : QList<QTreeWidgetItem *>();
        // Only the first match counts, and findItems searches column 0 only.
        return items.isEmpty() ? QStringLiteral("none")
                               : rectText(tree->viewport(), tree->visualItemRect(items.constFirst()));
    }
    if (kind == QLatin1String("tab")) {
        const auto *tabs = shown<QTabWidget>(q.value(1));
        const QString text = q.mid(2).join(QLatin1Char(' '));
        // Ampersands are removed from captions, so "&File" matches "File".
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(QLatin1Char('&')) == text)
                return rectText(tabs->tabBar(), tabs->tabBar()->tabRect(i));
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("button")) {
        const QString text = q.mid(1).join(QLatin1Char(' '));
        QWidget *window = topWindow();
        for (const QAbstractButton *b :
            window ? window->findChildren<QAbstractButton *>() : QList<QAbstractButton *>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text)
                return rectText(b, b->rect());
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("gridfind")) {
        const auto *grid = shown<ui::StringGrid>(q.value(1));
        const QString text = q.mid(2).join(QLatin1Char(' '));
        // Rows are scanned from 1 down, each from left to right, so the answer is the top-most,
        // then left-most match.
        for (int row = 1; grid && row < grid->rowCount(); ++row)
            for (int col = 0; col < grid->columnCount(); ++col)
                if (grid->cellText(col, row) == text)
                    return rectText(grid->viewport(), grid->cellRect(col, row));
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("toolbutton")) {
        // This kind uses the active window even when a modal is open, and it matches actions by
        // object name.
        for (const QToolBar *bar : QApplication::activeWindow()
                ? QApplication::activeWindow()->findChildren<QToolBar *>()
                : QList<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->objectName() == q.value(1))
                    if (const QWidget *w = bar->widgetForAction(a); w && w->isVisible())
                        return rectText(w, w->rect());
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("text")) {
        if (const auto *edit = shown<QLineEdit>(q.value(1)))
            return edit->text();
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("menuitem")) {
        const QString text = q.mid(1).join(QLatin1Char(' '));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const auto *menu = qobject_cast<QMenu *>(top);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *a : menu->actions())
                if (a->isVisible()
                    && a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text)
                    return rectText(menu, menu->actionGeometry(a));
        }
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("listitem")) {
        const QString text = q.mid(1).join(QLatin1Char(' '));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // A drop-down list lives in a visible top-level window that carries the Popup flag.
            if (!top->isVisible() || !(top->windowFlags() & Qt::Popup))
                continue;
            for (const QAbstractItemView *view : top->findChildren<QAbstractItemView *>()) {
                // The search starts at row 0 under the view's root and stops at the first exact
                // hit.
                const QModelIndexList found = view->isVisible()
                    ? view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                        text, 1, Qt::MatchExactly)
                    : QModelIndexList();
                if (!found.isEmpty())
                    return rectText(view->viewport(), view->visualRect(found.constFirst()));
            }
        }
        return QStringLiteral("none");
    }
    if (kind == QLatin1String("sheeteditor")) {
        const QDSheet *sheet = shown<QDSheet>(QStringLiteral("dxtlQD"));
        QWidget *editor = sheet ? sheet->cellEditor() : nullptr;
        if (!editor || !editor->isVisible())
            return QStringLiteral("none");
        auto *combo = qobject_cast<QComboBox *>(editor);
        // Without "arrow", the whole editor is reported whatever its type; "arrow" needs a combo
        // box.
        if (q.value(1) != QLatin1String("arrow"))
            return rectText(editor, editor->rect());
        if (!combo)
            return QStringLiteral("none");
        // The style option is filled from the combo's own state, so subControlRect places the
        // arrow where the style draws it.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        return rectText(combo,
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo));
    }
    if (kind == QLatin1String("shot")) {
        QWidget *window = topWindow();
        // The path is every word after "shot", joined with spaces; "ok" comes back only when both
        // the grab and the save succeed.
        return window && window->grab().save(q.mid(1).join(QLatin1Char(' '))) ? QStringLiteral("ok")
                                                                              : QStringLiteral("none");
    }
    if (kind == QLatin1String("state")) {
        const QDSheet *sheet = shown<QDSheet>(QStringLiteral("dxtlQD"));
        return QStringLiteral("active=%1 focus=%2 editor=%3 text=%4")
            .arg(nameOf(topWindow()), nameOf(QApplication::focusWidget()),
                sheet && sheet->hasCellEditor() ? QStringLiteral("1") : QStringLiteral("0"),
                sheet && sheet->hasCellEditor() ? sheet->editorText() : QString());
    }
    // An unknown kind still yields one line, so answers stay aligned with questions.
    return QStringLiteral("none");
}

} // namespace jss
