#pragma once

#include <QWidget>

class QLabel;

namespace jss {

// The borderless busy window: one line of text that stays on screen, without blocking, while
// report data are prepared or projects are merged.
class TfrmShowHint : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShowHint(QWidget *parent = nullptr);

    // Kept on top of the window, but never over a question to the user.
    void setVisible(bool visible) override;

    QLabel *lblHint = nullptr;
};

// Sets the text and lets pending messages run, so the text is painted at once.
void SetHintText(TfrmShowHint *window, const QString &text);

} // namespace jss
