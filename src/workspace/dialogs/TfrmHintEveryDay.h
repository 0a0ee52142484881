#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace jss {

class TSysConfig;

// The tip of the day: one line of "每日提示.txt" at a time, in order, starting again after the
// last; the next index and whether to show the window at start-up live in the settings.
class TfrmHintEveryDay : public QDialog
{
    Q_OBJECT
public:
    // `tipFile` empty: "每日提示.txt" in the program folder.
    explicit TfrmHintEveryDay(
        TSysConfig &config, const QString &tipFile = QString(), QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPlainTextEdit *memHint = nullptr;
    QCheckBox *cbShowHint = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnClose = nullptr;

    // Shows the tip at the stored index and moves the index on.
    void ShowNextHint();
    const QStringList &tips() const { return m_tips; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TSysConfig &m_config;
    QStringList m_tips;
};

// The tip window while it is shown (the frame waits for it to go before the project manager).
extern TfrmHintEveryDay *frmHintEveryDay;

// Shows the tip window modally over `parent` and frees it.
void ShowHintEveryDay(TSysConfig &config, QWidget *parent);

} // namespace jss
