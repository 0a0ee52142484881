/*
 * Helpers shared by the library maintenance windows: finding and reusing MDI children, building
 * the search bar and its SQL, and reading or restoring cell text stored in the library database. A
 * search bar's controls feed librarySearchSql, and storeCellEdit pairs with storedText to keep a
 * grid in step with what the library holds.
 */
#include "catalogue/libraries/LibraryWindowSupport.h"

#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/StringGrid.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/TRowSign.h"
#include "workspace/ProjectHost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace jss::catalogue {

QMdiArea *hostMdiArea(ProjectHost &host)
{
    QWidget *frame = host.hostWindow();
    // findChild searches recursively and returns the first QMdiArea it finds.
    return frame ? frame->findChild<QMdiArea *>() : nullptr;
}

QWidget *showOrCreateMdiChild(
    QMdiArea *area, const QMetaObject &kind, const std::function<QWidget *()> &create)
{
    if (area)
        for (QMdiSubWindow *sub : area->subWindowList()) {
            QWidget *w = sub->widget();
            // Windows are matched by exact class through the metaobject pointer, so a subclass of
            // `kind` does not count.
            if (!w || w->metaObject() != &kind)
                continue;
            if (sub->isMinimized())
                sub->showNormal();
            area->setActiveSubWindow(sub);
            return w;
        }
    QWidget *w = create();
    // Both the widget and its subwindow delete themselves on close, so the returned pointer must
    // not be kept past closing.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        w->show();
    }
    return w;
}

QString librarySearchSql(
    const QString &table, const QString &field, const QString &text, bool exact, const QString &orderBy)
{
    QString sql = QStringLiteral("Select * from ") + table + QLatin1Char(' ');
    if (exact) {
        // The exact form compares the field with the text quoted by jet::quotedSql; the other form
        // takes its condition from MakeLikeFilter.
        sql += QStringLiteral(" Where ") + field + QLatin1Char('=') + jet::quotedSql(text);
    } else {
        QString filter;
        MakeLikeFilter(field, text, filter);
        sql += QStringLiteral(" Where ") + filter;
    }
    return sql + QStringLiteral(" Order by ") + orderBy;
}

SearchBar addSearchBar(QWidget *window, QHBoxLayout *row, const QStringList &fields, const char *textName,
    const std::function<void()> &changed)
{
    SearchBar bar;
    bar.field = new QComboBox(window);
    bar.field->setObjectName(QStringLiteral("cmbSelectField"));
    bar.field->addItems(fields);
    // An empty field list gives index -1, which leaves no field selected.
    bar.field->setCurrentIndex(static_cast<int>(fields.size()) - 1);
    bar.text = new QLineEdit(window);
    bar.text->setObjectName(QLatin1String(textName));
    bar.text->setMinimumWidth(160);
    bar.exact = new QCheckBox(QStringLiteral("完全匹配"), window);
    bar.exact->setObjectName(QStringLiteral("cbPP"));
    row->addWidget(new QLabel(QStringLiteral("查询字段："), window));
    row->addWidget(bar.field);
    row->addWidget(bar.text);
    row->addWidget(bar.exact);
    // Each handler is wrapped by ui::guarded and connected with the window as context, so it stops
    // once the window is gone.
    QObject::connect(bar.text, &QLineEdit::textChanged, window, ui::guarded([changed] { changed(); }));
    QObject::connect(bar.exact, &QCheckBox::clicked, window, ui::guarded([changed] { changed(); }));
    return bar;
}

QToolButton *speedButton(QWidget *window, const char *name, QAction *action)
{
    auto *button = new QToolButton(window);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QString rowKeyText(const ui::StringGrid &grid, int row)
{
    // Row 0 is treated as the header and never has a key; a row past the end also gives empty.
    if (row < 1 || row >= grid.rowCount())
        return {};
    const TRowSign *sign = grid.cellObjectAs<TRowSign>(0, row);
    return sign ? sign->AsString() : QString();
}

void storeCellEdit(const std::function<void()> &store, const std::function<void()> &showStored)
{
    try {
        store();
    } catch (const Error &) {
        // A library that cannot even be read back keeps the typed text: the refusal says why.
        try {
            showStored();
        } catch (const Error &) {
        }
        throw;
    }
}

QString storedText(jet::Database &library, const QString &table, const QString &field, const QString &where)
{
    jet::Query q(library);
    q.setSql(QStringLiteral("Select ") + field + QStringLiteral(" from ") + table + QStringLiteral(" Where ")
        + where);
    q.open();
    // With no matching row the result is an empty string, the same as a stored empty value.
    return q.eof() ? QString() : q.fieldByName(field).asString();
}

} // namespace jss::catalogue
