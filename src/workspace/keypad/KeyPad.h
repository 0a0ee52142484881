#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QLabel;

namespace jss {

class QDSheet;

// The on-screen keypad `pnKeyBoard` and the symbol bar `pnSymbol` of the project window's
// library panel. Text buttons insert their caption into the control being edited (the
// sheet's cell editor, committed at once, or a text column of a string grid); key buttons
// send their key to the calculation sheet. No button takes the focus. A double click on a
// panel's title bar floats it over the window or docks it back.
class KeyPad : public QObject
{
    Q_OBJECT
public:
    // `window` is the project window (floating panels become its children), `host` the tab
    // that holds the two dock areas.
    KeyPad(QWidget *window, QWidget *host, QDSheet *sheet);

    QWidget *pnAllKeyBs = nullptr;
    QWidget *pnStringS = nullptr;
    QFrame *pnKeyBoard = nullptr;
    QFrame *pnSymbol = nullptr;
    QLabel *pnKeyboardBar = nullptr;
    QLabel *pnStringBar = nullptr;
    QWidget *pnlAllChars = nullptr;

    // The caption into the active control (sbNo0Click); `active` defaults to the focus widget.
    void sbNo0Click(const QString &text, QWidget *active = nullptr);
    // A key to the calculation sheet (sbLockClick): a Qt key.
    void sbLockClick(int key);
    // Floats a docked panel over the window, centred, or docks a floating one at 0, 0.
    void toggleDock(QFrame *panel);
    bool isFloating(const QFrame *panel) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *textButton(QWidget *parent, const QString &caption, const QString &name = {});
    void buildKeyboard();
    void buildSymbols();
    QFrame *panelOfBar(QObject *bar) const;

    QWidget *m_window;
    QPointer<QDSheet> m_sheet;
    QPoint m_pressAt;
};

} // namespace jss
