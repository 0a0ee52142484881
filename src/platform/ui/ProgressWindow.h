#pragma once

#include <QProgressDialog>

namespace jss::ui {

// A progress bar window that never covers a question to the user: while a message box, prompt
// or file dialog is up it stays out of sight, and it comes back once the user has answered.
// Long work that lets the event loop run may reach a question from inside its own progress.
class ProgressWindow : public QProgressDialog
{
    Q_OBJECT
public:
    ProgressWindow(
        const QString &label, const QString &cancelText, int minimum, int maximum, QWidget *parent = nullptr);

    void setVisible(bool visible) override;
};

// Held by the dialog service while it asks the user something: the progress windows shown
// are hidden until the last hold ends, and none shows meanwhile.
class AskingUser
{
public:
    AskingUser();
    ~AskingUser();
    AskingUser(const AskingUser &) = delete;
    AskingUser &operator=(const AskingUser &) = delete;

    static bool active();
};

// For a busy window that is not a progress dialog: call from its setVisible. True when the
// window must stay hidden for now (it is shown once the user has answered).
bool deferShowWhileAsking(QWidget *window, bool visible);
// Marks `window` as one that gives way to questions.
void markProgressWindow(QWidget *window);

} // namespace jss::ui
