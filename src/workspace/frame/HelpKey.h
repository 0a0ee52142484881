#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace jss {

// The anchor in help.html of what `widget` belongs to: the nearest window, page or dialog
// above it (itself included) that has a section of its own; empty for the top of the help.
QString HelpSectionFor(const QWidget *widget);

// The anchors HelpSectionFor gives, each once.
QStringList HelpSections();

// F1 in any window of the program, modal dialogs included, opens the help at the section of
// the widget that has the keys. Installed on the application; it takes F1 before any
// shortcut or widget, so a dialog's own keys never swallow it.
class HelpKey : public QObject
{
    Q_OBJECT
public:
    // `open` gets the section and the widget the key was typed in.
    HelpKey(std::function<void(const QString &section, QWidget *from)> open, QObject *parent);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &section, QWidget *from)> m_open;
};

} // namespace jss
