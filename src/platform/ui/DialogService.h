#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QWidget;

namespace jss::ui {

// Every message box, input prompt, file dialog and folder browser of the program goes
// through this one service, so a test can answer them in advance and read back what the
// user would have seen instead of blocking on a modal loop.
class DialogService
{
public:
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Kind { Information, Question, QuestionCancel, Input, OpenFile, OpenFiles, SaveFile, Folder };

    // What a dialog showed (or would have shown, when answered from the script).
    struct Shown
    {
        Kind kind;
        QString caption;
        QString text; // message, prompt or file filter
        QString initial; // initial text of a prompt, initial folder or file of a file dialog
        QString start; // where a file dialog or folder browser starts: `initial` made absolute
    };

    static DialogService &instance();

    // Caption "提示", information icon, OK.
    void information(QWidget *parent, const QString &text);
    // Caption "提示", question icon, Yes and No.
    [[nodiscard]] Answer question(QWidget *parent, const QString &text);
    // Caption "提示", question icon, Yes, No and Cancel.
    [[nodiscard]] Answer questionYesNoCancel(QWidget *parent, const QString &text);
    // One line of text; true on OK (value replaced), false on Cancel (value unchanged).
    // Windows ask through InputQuery and InputBox (InputPrompt.h).
    [[nodiscard]] bool input(const QString &caption, const QString &prompt, QString &value);
    // Empty text when the user cancels.
    // File dialogs take their filters in Qt's form ("描述(*.a *.b);;所有文件(*)"); a filter in
    // another form would list no file, so it is refused with jss::Error before anything shows.
    [[nodiscard]] QString openFileName(
        QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    // Several existing files at once; an empty list when the user cancels.
    [[nodiscard]] QStringList openFileNames(
        QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    [[nodiscard]] QString saveFileName(
        QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    [[nodiscard]] QString folder(QWidget *parent, const QString &caption, const QString &dir);

    // Where a file dialog or folder browser starts when its caller names no folder, or only a
    // file name: the program's project folder, never the process's working folder. Without a
    // provider (or when it gives nothing) the user's home folder.
    void setStartFolder(std::function<QString()> provider) { m_startFolder = std::move(provider); }
    // `dir` as the dialog gets it: a relative name is taken in the start folder.
    QString startPath(const QString &dir) const;

    // Scripted mode: dialogs are not shown; each (notices excepted) takes the next queued
    // answer. A question without a queued answer gets No (Cancel for three buttons), a prompt
    // or file dialog without one is cancelled, so a forgotten answer never blocks a test.
    void setScripted(bool scripted);
    bool isScripted() const { return m_scripted; }
    void enqueue(Answer answer);
    void enqueueText(const QString &text); // answers a prompt with OK and this text
    void enqueuePath(const QString &path); // answers a file dialog or folder browser
    void enqueuePaths(const QStringList &paths); // answers a multi-file open
    int pendingAnswers() const { return static_cast<int>(m_queue.size()); }
    void clearQueue() { m_queue.clear(); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList shownTexts() const;
    void clearShown() { m_shown.clear(); }
    // Scripted mode: runs while each dialog would be on screen, before it is answered (a test
    // lets time pass there, as a user takes time to read).
    void setWhileShown(std::function<void(const Shown &)> hook) { m_whileShown = std::move(hook); }

private:
    DialogService() = default;
    struct Queued
    {
        Answer answer = Answer::Cancel;
        QString text;
        bool hasText = false;
        QStringList paths; // a multi-file answer
    };
    // Next queued answer; false when none is left.
    bool take(Queued &out);
    void record(Kind kind, const QString &caption, const QString &text, const QString &initial = {},
        const QString &start = {});
    // A file dialog or the folder browser (filter empty), by kind; empty when cancelled.
    QString askPath(
        Kind kind, QWidget *parent, const QString &caption, const QString &requested, const QString &filter);

    std::function<QString()> m_startFolder;
    static void checkFilter(const QString &filter);
    bool m_scripted = false;
    std::deque<Queued> m_queue;
    QList<Shown> m_shown;
    std::function<void(const Shown &)> m_whileShown;
};

// Whether `filter` is in the form Qt's file dialogs read: entries separated by ";;", each
// "description (patterns)" or bare patterns, patterns separated by blanks. Empty is no filter.
bool isNameFilterList(const QString &filter);
// The patterns of every entry of a filter, as a Qt file dialog reads them.
QStringList nameFilterPatterns(const QString &filter);
// Whether the filter's entry `entry` (0 = the one a dialog shows first) lists `fileName`.
bool nameFilterAccepts(const QString &filter, const QString &fileName, int entry = 0);

inline const QString &messageCaption()
{
    static const QString caption = QStringLiteral("提示");
    return caption;
}

} // namespace jss::ui
