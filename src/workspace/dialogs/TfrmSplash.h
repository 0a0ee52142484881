#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace jss {

// The splash window: the program's picture with its version. Start-up shows it while the
// frame window is made and waits for its one-second timer; the about command shows it modally.
class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Start-up waits while this runs: it switches itself off on its first tick.
    QTimer *Timer1 = nullptr;
    QLabel *imgSplash = nullptr;
    QLabel *Label1 = nullptr;

    // Returns once the timer has fired (at once when it has already), letting events run.
    void waitForTimer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "版本 Ver:" and the program's version as the build states it.
QString SplashVersionText();

} // namespace jss
