#include "workspace/sheet/EmptySheetTyping.h"

#include "platform/ui/DialogService.h"
#include "workspace/sheet/QDSheet.h"

#include <QAction>
#include <QKeyEvent>

namespace jss {

namespace {

// A key that would have typed into a cell: printable text, no command modifier.
bool typesText(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

EmptySheetTyping::EmptySheetTyping(QDSheet *sheet, QAction *addRow)
    : QObject(sheet)
    , m_sheet(sheet)
    , m_addRow(addRow)
{
    sheet->installEventFilter(this);
}

bool EmptySheetTyping::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != m_sheet || m_sheet->nodeCount() > 0
        || m_sheet->hasCellEditor())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!typesText(*key))
        return false;
    if (!m_sheet->bills()) {
        ui::DialogService::instance().information(
            m_sheet, QStringLiteral("请先在左边的工程结构中选中一个分部，再在表格中输入清单编码。"));
        return true;
    }
    m_addRow->trigger();
    if (const int code = m_sheet->columnById(QStringLiteral("BH")); code >= 0)
        m_sheet->setFocusedColumn(code);
    // The key goes on to the new row's cell, whose editor it opens as its first character.
    return false;
}

} // namespace jss
