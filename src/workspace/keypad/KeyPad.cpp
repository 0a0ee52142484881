/*
 * Builds the project window's on-screen keypad and symbol bar and routes their clicks to the
 * control being edited. The constructor puts two fixed-size dock areas side by side in the host
 * tab and fills them, each with a framed panel under a title bar; the KeyPad filters the title
 * bars' mouse events to dock, float and drag the panels. Text buttons (digits, operators, symbols)
 * go through sbNo0Click into the QDSheet's cell editor or a string grid's cell. Key buttons carry
 * a key code that qtKey turns into a Qt key, and sbLockClick sends it as a press and a release.
 * Every click runs inside ui::runGuarded over the project window.
 */
#include "workspace/keypad/KeyPad.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusReturn.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/TGridColProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/sheet/CommitQDCell.h"
#include "workspace/sheet/QDSheet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace jss {

namespace {

// A key whose caption takes a smaller font until it fits the key's measured width: the panels
// keep their fixed sizes whatever the window's font, and a caption counted in characters
// ("PgDown") is still wider than its key.
class FittingKey : public QToolButton
{
public:
    explicit FittingKey(QWidget *parent)
        : QToolButton(parent)
        , m_base(font())
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QToolButton::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        // The room is the key's width less both frame widths and two spare pixels. Each pass
        // shrinks the font by one pixel or half a point until the caption fits, stopping at 6 px,
        // 5 pt or 40 passes; a 10-point caption that never fits stops after 10 passes at 5 pt.
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        const int room = width() - 2 * frame - 2;
        // Each fit starts again from m_base, the font the key had when it was made, so a key that
        // grows wider can show its caption larger again.
        QFont f = m_base;
        for (int i = 0; i < 40 && QFontMetrics(f).horizontalAdvance(text()) > room; ++i) {
            // The window's font may be set in pixels or in points.
            if (f.pixelSize() > 0) {
                if (f.pixelSize() <= 6)
                    break;
                f.setPixelSize(f.pixelSize() - 1);
            } else {
                if (f.pointSizeF() <= 5)
                    break;
                f.setPointSizeF(f.pointSizeF() - 0.5);
            }
        }
        if (f != font())
            setFont(f);
    }

    QFont m_base;
};

// One key of the keypad grid: its object name, its caption, its key code and its grid cell.
struct KeyButton
{
    const char *name;
    const char *caption;
    int tag; // the key code the button sends; 0 for a text button
    int row;
    int col;
};

// 27 keys in four rows of up to seven columns; the third row has six. Each non-zero code has a
// case in qtKey.
constexpr KeyButton kKeys[] = {
    { "sbNo7", "7", 0, 0, 0 },
    { "sbNo8", "8", 0, 0, 1 },
    { "sbNo9", "9", 0, 0, 2 },
    { "sbKeyDiv", "÷", 0, 0, 3 },
    { "sbLock", "ESC", 27, 0, 4 },
    { "sbKeyHome", "Home", 36, 0, 5 },
    { "sbKeyEnd", "End", 35, 0, 6 },
    { "sbNo4", "4", 0, 1, 0 },
    { "sbNo5", "5", 0, 1, 1 },
    { "sbNo6", "6", 0, 1, 2 },
    { "sbkeyMuilt", "×", 0, 1, 3 },
    { "sbKeyBack", "<=", 8, 1, 4 },
    { "sbKeyPgUP", "PgUp", 33, 1, 5 },
    { "sbKeyPgDown", "PgDown", 34, 1, 6 },
    { "sbNo1", "1", 0, 2, 0 },
    { "sbNo2", "2", 0, 2, 1 },
    { "sbNo3", "3", 0, 2, 2 },
    { "sbkeySub", "－", 0, 2, 3 },
    { "sbKeyDelete", "Delete", 46, 2, 4 },
    { "sbKeyUP", "↑", 38, 2, 5 },
    { "sbNo0", "0", 0, 3, 0 },
    { "sbKeyPoint", ".", 0, 3, 1 },
    { "sbKeyAdd", "＋", 0, 3, 2 },
    { "sbKeyEQ", "Enter", 13, 3, 3 },
    { "sbKeyLeft", "←", 37, 3, 4 },
    { "sbKeyDown", "↓", 40, 3, 5 },
    { "sbKeyRight", "→", 39, 3, 6 },
};

// Each row holds 17 entries; the shorter rows are filled out with null pointers, and buildSymbols
// stops at the first one.
const char *const kSymbolRows[][17] = {
    { "(", ")", "[", "]", "{", "}", "轴", "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩" },
    { "^", "%", ".", "/", "=", "～", "φ", "-", "SQRT()", "层", "墙", "板", "梁", "柱", "砼", "桩" },
    { "KL", "KZ", "JL", "TZ", "GZ", "GL", "JC", "阳台", "楼梯", "基础", "地面", "承台" },
    { "±", "填土", "抹灰", "油漆", "涂料", "设备", "安装", "调试", "平整" },
};

// The key codes of the key buttons as keys of this platform.
int qtKey(int code)
{
    // A code without a case gives 0, which sbLockClick ignores.
    switch (code) {
    case 27:
        return Qt::Key_Escape;
    case 13:
        return Qt::Key_Return;
    case 8:
        return Qt::Key_Backspace;
    case 46:
        return Qt::Key_Delete;
    case 38:
        return Qt::Key_Up;
    case 40:
        return Qt::Key_Down;
    case 37:
        return Qt::Key_Left;
    case 39:
        return Qt::Key_Right;
    case 36:
        return Qt::Key_Home;
    case 35:
        return Qt::Key_End;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    default:
        return 0;
    }
}

// Sends the key synchronously as a press and then a release, with no modifiers; a null target gets
// nothing.
void sendKey(QWidget *to, int key)
{
    if (!to)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
}

QLabel *titleBar(QWidget *panel, const char *name, const QString &text)
{
    auto *bar = new QLabel(text, panel);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Highlight);
    bar->setForegroundRole(QPalette::HighlightedText);
    bar->setFixedHeight(16);
    bar->setContentsMargins(4, 0, 0, 0);
    return bar;
}

// Returns `w` itself or its nearest parent that is a T, or null; this is how a grid is found from
// its in-place editor.
template<class T> T *ancestorOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

} // namespace

// As a QObject child of `window`, the keypad is deleted with the project window.
KeyPad::KeyPad(QWidget *window, QWidget *host, QDSheet *sheet)
    : QObject(window)
    , m_window(window)
    , m_sheet(sheet)
{
    pnAllKeyBs = new QWidget(host);
    pnAllKeyBs->setObjectName(QStringLiteral("pnAllKeyBs"));
    pnAllKeyBs->setFixedSize(232, 133);
    pnStringS = new QWidget(host);
    pnStringS->setObjectName(QStringLiteral("pnStringS"));
    pnStringS->setMinimumSize(418, 131);
    // The layout is set on `host`, so `host` must not have one already; the symbol area takes the
    // spare width.
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(pnAllKeyBs, 0, Qt::AlignTop);
    row->addWidget(pnStringS, 1, Qt::AlignTop);
    buildKeyboard();
    buildSymbols();
    // A click between or on the keys leaves the focus, and an open cell editor, where it was.
    ui::returnFocusFrom(pnKeyBoard);
    ui::returnFocusFrom(pnSymbol);
}

QAbstractButton *KeyPad::textButton(QWidget *parent, const QString &caption, const QString &name)
{
    // A FittingKey, so a long caption shrinks to fit the fixed-size panel.
    auto *b = new FittingKey(parent);
    b->setText(caption);
    if (!name.isEmpty())
        b->setObjectName(name);
    // The control being edited keeps the focus.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setMinimumSize(1, 1);
    return b;
}

void KeyPad::buildKeyboard()
{
    pnKeyBoard = new QFrame(pnAllKeyBs);
    pnKeyBoard->setObjectName(QStringLiteral("pnKeyBoard"));
    pnKeyBoard->setFrameShape(QFrame::Box);
    pnKeyBoard->setFixedSize(230, 131);
    pnKeyboardBar = titleBar(pnKeyBoard, "pnKeyboardBar", QStringLiteral("虚拟键盘(双击活动/停靠)"));
    pnKeyboardBar->installEventFilter(this);
    auto *keys = new QGridLayout;
    keys->setSpacing(1);
    // Buttons with a non-zero tag send their key through qtKey and sbLockClick. The others insert
    // their current caption, read at click time.
    for (const KeyButton &k : kKeys) {
        QAbstractButton *b
            = textButton(pnKeyBoard, QString::fromUtf8(k.caption), QString::fromLatin1(k.name));
        b->setProperty("Tag", k.tag);
        keys->addWidget(b, k.row, k.col);
        if (k.tag != 0)
            connect(b, &QAbstractButton::clicked, this,
                [this, tag = k.tag] { ui::runGuarded([&] { sbLockClick(qtKey(tag)); }, m_window); });
        else
            connect(b, &QAbstractButton::clicked, this,
                [this, b] { ui::runGuarded([&] { sbNo0Click(b->text()); }, m_window); });
    }
    // After the loop the grid has seven columns; equal stretch gives them equal widths.
    for (int c = 0; c < keys->columnCount(); ++c)
        keys->setColumnStretch(c, 1);
    auto *column = new QVBoxLayout(pnKeyBoard);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(pnKeyboardBar);
    column->addLayout(keys, 1);
}

void KeyPad::buildSymbols()
{
    pnSymbol = new QFrame(pnStringS);
    pnSymbol->setObjectName(QStringLiteral("pnSymbol"));
    pnSymbol->setFrameShape(QFrame::Box);
    pnSymbol->setFixedSize(416, 129);
    pnStringBar = titleBar(pnSymbol, "pnStringBar", QStringLiteral("常用符号(双击活动/停靠)"));
    pnStringBar->installEventFilter(this);
    pnlAllChars = new QWidget(pnSymbol);
    pnlAllChars->setObjectName(QStringLiteral("pnlAllChars"));
    auto *rows = new QVBoxLayout(pnlAllChars);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    // A sunken line separates each row from the one above it.
    for (int r = 0; r < 4; ++r) {
        if (r > 0) {
            auto *line = new QFrame(pnlAllChars);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            rows->addWidget(line);
        }
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        for (const char *caption : kSymbolRows[r]) {
            if (!caption)
                break;
            QAbstractButton *b = textButton(pnlAllChars, QString::fromUtf8(caption));
            if (b->text() == QLatin1String("^"))
                b->setToolTip(QStringLiteral("平方"));
            else if (b->text() == QLatin1String("SQRT()"))
                b->setToolTip(QStringLiteral("平方根函数"));
            connect(b, &QAbstractButton::clicked, this,
                [this, b] { ui::runGuarded([&] { sbNo0Click(b->text()); }, m_window); });
            buttons->addWidget(b);
        }
        // The third and fourth rows hold 12 and 9 symbols, against 17 and 16 above, so a stretch
        // takes up part of their spare width.
        if (r >= 2)
            buttons->addStretch(1);
        rows->addLayout(buttons, 1);
    }
    auto *column = new QVBoxLayout(pnSymbol);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(pnStringBar);
    column->addWidget(pnlAllChars, 1);
}

// The sheet path is taken only when the focus is on the sheet or inside it, and only with a cell
// editor open on an editable cell. The text goes in at the caret, which is clamped to the text's
// length; editor and cell both get the new value, which is then committed, and the caret moves
// past the insert. Example: editor "12", caret 1, text "+": "1+2", caret 2.
void KeyPad::sbNo0Click(const QString &text, QWidget *active)
{
    if (!active)
        active = QApplication::focusWidget();
    if (m_sheet && active && (active == m_sheet || m_sheet->isAncestorOf(active))) {
        QDSheet &sheet = *m_sheet;
        const ui::TreeNodeId node = sheet.focusedNode();
        const int col = sheet.focusedColumn();
        // Never into a cell that cannot be edited.
        if (!sheet.hasCellEditor() || !sheet.cellEditable(node, col))
            return;
        const int caret = sheet.editorCaret();
        QString value = sheet.editorText();
        value.insert(qBound(0, caret, int(value.size())), text);
        sheet.setEditorText(value);
        sheet.setCellText(node, col, value);
        sheet.setEditorModified(true);
        CommitQDCell(sheet, node);
        sheet.setEditorCaret(caret + int(text.size()));
        return;
    }
    // Otherwise the target is a string grid holding the focus. Only a cell that can be edited
    // counts, and only in a column whose TGridColProp exists and has a negative Decimal.
    auto *grid = ancestorOf<ui::StringGrid>(active);
    if (!grid)
        return;
    const int col = grid->currentCol();
    const int row = grid->currentRow();
    const TGridColProp *prop = gridColProp(*grid, col);
    if (!prop || prop->Decimal >= 0 || !grid->canEditCell(col, row))
        return;
    if (auto *editor = qobject_cast<QLineEdit *>(active); editor && editor != static_cast<QWidget *>(grid)) {
        // Into the editor at its caret, and into the cell at once, as if the edit had ended:
        // the grid's handler stores it while the editor stays open.
        editor->insert(text);
        editor->setModified(true);
        const int caret = editor->cursorPosition();
        grid->setCellText(col, row, editor->text());
        editor->setCursorPosition(caret);
    } else {
        // With no line editor open, the caption is added at the end of the cell's text.
        grid->setCellText(col, row, grid->cellText(col, row) + text);
    }
    // Both grid paths report the change as an edit of the current cell.
    Q_EMIT grid->cellEdited(col, row, grid->columnId(col));
}

// Backspace always goes to the sheet's cell editor, and nothing happens when none is open. Any
// other key goes to the focus widget when the focus is in that editor, and to the sheet otherwise.
// Key 0 and a sheet already deleted are ignored.
void KeyPad::sbLockClick(int key)
{
    if (!m_sheet || key == 0)
        return;
    QWidget *editor = m_sheet->cellEditor();
    if (key == Qt::Key_Backspace) {
        sendKey(editor, key);
        return;
    }
    const bool editorFocused
        = editor && (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    QWidget *target = editorFocused ? QApplication::focusWidget() : m_sheet.data();
    sendKey(target ? target : m_sheet.data(), key);
}

// A panel counts as floating while its parent is the project window.
bool KeyPad::isFloating(const QFrame *panel) const
{
    return panel && panel->parentWidget() == m_window;
}

// The panel is hidden before it is reparented and shown again afterwards, since a reparented
// widget is hidden. `half` rounds up: with a window 801 wide, a 230-wide panel is placed at x =
// 401 - 115 = 286.
void KeyPad::toggleDock(QFrame *panel)
{
    if (!panel)
        return;
    panel->hide();
    if (!isFloating(panel)) {
        panel->setParent(m_window);
        const auto half = [](int n) { return (n + 1) / 2; };
        panel->move(
            half(m_window->width()) - half(panel->width()), half(m_window->height()) - half(panel->height()));
        panel->raise();
    } else {
        // A floating panel goes back to its own dock area, at that area's top left.
        panel->setParent(panel == pnKeyBoard ? pnAllKeyBs : pnStringS);
        panel->move(0, 0);
    }
    panel->show();
}

QFrame *KeyPad::panelOfBar(QObject *bar) const
{
    if (bar == pnKeyboardBar)
        return pnKeyBoard;
    if (bar == pnStringBar)
        return pnSymbol;
    return nullptr;
}

// Only the two title bars are handled; events for other watched objects go to the base filter. A
// double click is consumed. The press point is recorded in the bar's coordinates. While the left
// button is held, a move shifts a floating panel by the cursor's offset from that point, so the
// point pressed stays under the cursor as the bar moves with the panel. Presses and moves still
// reach the label.
bool KeyPad::eventFilter(QObject *watched, QEvent *event)
{
    QFrame *panel = panelOfBar(watched);
    if (!panel)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        toggleDock(panel);
        return true;
    case QEvent::MouseButtonPress:
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if ((move->buttons() & Qt::LeftButton) && isFloating(panel))
            panel->move(panel->pos() + move->position().toPoint() - m_pressAt);
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace jss
