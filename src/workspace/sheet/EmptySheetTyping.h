#pragma once

#include <QObject>

class QAction;

namespace jss {

class QDSheet;

// Text typed into a sheet that has no row yet: a division's sheet starts its first bill with
// it, in the code column, as if the row had been there; a sheet showing no division says
// where bills go. Without this the keys of a new user's first bill code would go nowhere.
class EmptySheetTyping : public QObject
{
    Q_OBJECT
public:
    // `addRow` makes the first bill of an empty sheet and focuses it.
    EmptySheetTyping(QDSheet *sheet, QAction *addRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDSheet *m_sheet;
    QAction *m_addRow;
};

} // namespace jss
