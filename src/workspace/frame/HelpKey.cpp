/*
 * Turns F1 pressed anywhere in the program into an opened help section. One HelpKey, installed as
 * a filter on the whole application, claims the F1 ShortcutOverride so that no shortcut fires. It
 * then answers the F1 KeyPress by calling its callback with the anchor HelpSectionFor finds.
 * HelpSectionFor walks up from the widget through its parents and matches each object name against
 * kSections. HelpSections lists the table's distinct anchors.
 */
#include "workspace/frame/HelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace jss {

namespace {

// Pairs a widget object name with its anchor in help.html; several names may share one anchor.
struct Section
{
    const char *objectName;
    const char *anchor;
};

// Innermost first wins: a page of the project window before the window itself.
constexpr Section kSections[] = {
    { "frmHintEveryDay", "tip" },
    { "frmManage", "manage" },
    { "frmNewGC", "manage" },
    { "frmResumeGC", "manage" },
    { "frmCopyGCFile", "manage" },
    { "frmGCGK", "manage" },
    { "frmOpenGC", "manage" },
    { "frmCheckPass", "manage" },
    { "frmImportGC", "import" },
    { "frmSetConfig", "settings" },
    { "frmSetGridInfo", "columns" },
    { "frmGCLGS", "formula" },
    { "frmSymbol", "sheet" },
    { "tsGCL", "sheet" },
    { "tsGCGK", "project" },
    { "tsTotal", "project" },
    { "tsReport", "reports" },
    { "tsPrint", "reports" },
    { "frmChild", "project" },
    { "frmWHDEK", "quota-library" },
    { "frmWHQDK", "bill-library" },
    { "frmGjk", "component-library" },
};

// Both event types count as F1, so the filter can claim the shortcut first and then act on the key
// press. The keypad flag is masked off, so Shift+F1 or Ctrl+F1 is not help, but F1 sent with only
// the keypad flag still is.
bool isHelpKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// The outer loop is over ancestors and the inner one over the table, so the nearest named ancestor
// decides. For example, a widget on page tsGCL inside frmChild gets "sheet", because tsGCL is
// reached before frmChild.
QString HelpSectionFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        for (const Section &s : kSections)
            if (name == QLatin1String(s.objectName))
                return QString::fromLatin1(s.anchor);
    }
    return {};
}

// Anchors come in order of first appearance: "manage", which seven entries use, is listed once,
// right after "tip".
QStringList HelpSections()
{
    QStringList anchors;
    for (const Section &s : kSections)
        if (!anchors.contains(QLatin1String(s.anchor)))
            anchors << QString::fromLatin1(s.anchor);
    return anchors;
}

HelpKey::HelpKey(std::function<void(const QString &section, QWidget *from)> open, QObject *parent)
    : QObject(parent)
    , m_open(std::move(open))
{
    // A filter on qApp sees the events of every object, modal dialogs included, before the object
    // itself does.
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    // Removed again, so the application never calls into a deleted filter.
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's window sees the key before its widgets: only widgets answer it.
    if (!isHelpKey(event) || !watched->isWidgetType())
        return false;
    event->accept();
    // Taken from every shortcut (the frame's own F1 among them), then answered as a key.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    // An auto-repeated F1 is still consumed, but the help is opened only once for a held key.
    if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && m_open) {
        auto *from = static_cast<QWidget *>(watched);
        m_open(HelpSectionFor(from), from);
    }
    return true;
}

} // namespace jss
