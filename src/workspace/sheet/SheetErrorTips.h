#pragma once

#include <QObject>

class QWidget;

namespace jss {

class QDSheet;

// The tool tip of a line drawn in the error colour says why its formula does not calculate,
// as the evaluator found it; the colour alone does not tell what to mend.
class SheetErrorTips : public QObject
{
    Q_OBJECT
public:
    explicit SheetErrorTips(QDSheet *sheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDSheet *m_sheet;
    QWidget *m_viewport;
};

} // namespace jss
