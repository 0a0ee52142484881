/*
 * Sends each dialog through one singleton, which first records what would be shown. In scripted
 * mode it then answers from a first-in, first-out queue; otherwise it runs the real Qt dialog.
 * File dialogs check their filter before recording, so a malformed filter throws before anything
 * is recorded or any queued answer is consumed. The free filter functions parse the filter syntax
 * the same way, so tests can check which files a dialog would list.
 */
#include "platform/ui/DialogService.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/ui/FileDialogLook.h"
#include "platform/ui/InputPrompt.h"
#include "platform/ui/ProgressWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace jss::ui {

namespace {

// Any other button value maps to Cancel.
DialogService::Answer fromButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return DialogService::Answer::Yes;
    case QMessageBox::No:
        return DialogService::Answer::No;
    case QMessageBox::Ok:
        return DialogService::Answer::Ok;
    default:
        return DialogService::Answer::Cancel;
    }
}

// Qt's own reading of one filter entry: a description, then the patterns in the last
// parentheses. '|' is left out on purpose: it only appears in filters written for Windows.
const QRegularExpression &describedEntry()
{
    // The greedy first group takes everything up to the last parenthesised group; group 2 holds
    // only allowed pattern characters, and parentheses are not among them.
    static const QRegularExpression re(
        QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:]*)\\)$"));
    return re;
}

const QRegularExpression &barePatterns()
{
    // An entry with no description: one or more pattern characters or blanks and nothing else.
    static const QRegularExpression re(
        QStringLiteral("^[a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:]+$"));
    return re;
}

QStringList entryPatterns(const QString &entry)
{
    const QRegularExpressionMatch m = describedEntry().match(entry);
    // An entry not in the form "description (patterns)" is taken whole as patterns; for example
    // "Text (*.txt *.log)" gives *.txt and *.log.
    const QString patterns = m.hasMatch() ? m.captured(2) : entry;
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

bool isNameFilterList(const QString &filter)
{
    if (filter.isEmpty())
        return true;
    for (const QString &entry : filter.split(QStringLiteral(";;"))) {
        // An entry with no patterns is refused, such as "Text ()" or the empty entry between two
        // separators in ";;;;".
        if (entry.contains(QLatin1Char('|')) || entryPatterns(entry).isEmpty())
            return false;
        if (!describedEntry().match(entry).hasMatch() && !barePatterns().match(entry).hasMatch())
            return false;
    }
    return true;
}

QStringList nameFilterPatterns(const QString &filter)
{
    QStringList patterns;
    // Empty entries are skipped here, whereas isNameFilterList refuses them.
    for (const QString &entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        patterns += entryPatterns(entry);
    return patterns;
}

bool nameFilterAccepts(const QString &filter, const QString &fileName, int entry)
{
    // Empty entries are kept so that `entry` indexes positions in the filter string.
    const QStringList entries = filter.split(QStringLiteral(";;"));
    if (entry < 0 || entry >= entries.size())
        return false;
    for (const QString &pattern : entryPatterns(entries[entry])) {
        // Each pattern becomes an anchored, case-insensitive wildcard match, so "*.TXT" accepts
        // "a.txt"; the first pattern that matches ends the search.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
            QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

DialogService &DialogService::instance()
{
    static DialogService service;
    return service;
}

void DialogService::record(
    Kind kind, const QString &caption, const QString &text, const QString &initial, const QString &start)
{
    // Recorded before any answer is taken, so the hook and shown() see the dialog even when the
    // queue is empty.
    m_shown.append(Shown { kind, caption, text, initial, start });
    if (m_scripted && m_whileShown)
        m_whileShown(m_shown.constLast());
}

bool DialogService::take(Queued &out)
{
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

void DialogService::setScripted(bool scripted)
{
    m_scripted = scripted;
}

void DialogService::enqueue(Answer answer)
{
    m_queue.push_back(Queued { answer, {}, false, {} });
}

void DialogService::enqueueText(const QString &text)
{
    // Text and path answers are stored alike, so either can answer a prompt or a file dialog.
    m_queue.push_back(Queued { Answer::Ok, text, true, {} });
}

void DialogService::enqueuePath(const QString &path)
{
    m_queue.push_back(Queued { Answer::Ok, path, true, {} });
}

void DialogService::enqueuePaths(const QStringList &paths)
{
    // `paths` carries the answer; `text` stays empty, and hasText marks it as a path answer.
    m_queue.push_back(Queued { Answer::Ok, QString(), true, paths });
}

void DialogService::checkFilter(const QString &filter)
{
    if (!isNameFilterList(filter))
        throw Error(QStringLiteral("文件对话框的文件类型“%1”格式不对，列不出文件。").arg(filter));
}

QStringList DialogService::shownTexts() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        texts.append(s.text);
    return texts;
}

void DialogService::information(QWidget *parent, const QString &text)
{
    const AskingUser asking;
    // A library's text that reached a notice unexplained is said in Chinese, the text as detail.
    const QString shown = userMessage(ErrorKind::Failed, text);
    // The recorded text is the converted message, not the caller's text.
    record(Kind::Information, messageCaption(), shown);
    // A notice has only OK, so it takes no queued answer: answers stay with the questions
    // they were queued for.
    if (m_scripted)
        return;
    QMessageBox::information(parent, messageCaption(), shown);
}

DialogService::Answer DialogService::question(QWidget *parent, const QString &text)
{
    const AskingUser asking;
    record(Kind::Question, messageCaption(), text);
    if (m_scripted) {
        Queued q;
        // A missing answer, a text answer, or any queued button other than Yes gives No; for
        // example, a queued Cancel gives No.
        if (!take(q) || q.hasText)
            return Answer::No;
        return q.answer == Answer::Yes ? Answer::Yes : Answer::No;
    }
    return fromButton(QMessageBox::question(
        parent, messageCaption(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
}

DialogService::Answer DialogService::questionYesNoCancel(QWidget *parent, const QString &text)
{
    const AskingUser asking;
    record(Kind::QuestionCancel, messageCaption(), text);
    if (m_scripted) {
        Queued q;
        // Ok is not one of the three buttons, so a queued Ok, like a missing or text answer, gives
        // Cancel.
        if (!take(q) || q.hasText || q.answer == Answer::Ok)
            return Answer::Cancel;
        return q.answer;
    }
    return fromButton(QMessageBox::question(parent, messageCaption(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

bool DialogService::input(const QString &caption, const QString &prompt, QString &value)
{
    const AskingUser asking;
    // The current value is recorded as `initial` so a test can see the prompt's default.
    record(Kind::Input, caption, prompt, value);
    if (m_scripted) {
        Queued q;
        // Only a text answer counts; a queued button answer cancels the prompt and leaves `value`
        // unchanged.
        if (!take(q) || !q.hasText)
            return false;
        // The edit line holds at most 255 characters, typed or scripted.
        value = q.text.left(InputPromptDialog::MaxLength);
        return true;
    }
    InputPromptDialog dialog(caption, prompt, value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.text();
    return true;
}

QString DialogService::openFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askPath(Kind::OpenFile, parent, caption, dir, filter);
}

QStringList DialogService::openFileNames(
    QWidget *parent, const QString &caption, const QString &requested, const QString &filter)
{
    const AskingUser asking;
    // Checked before recording, so a refused filter leaves no Shown entry and consumes no answer.
    checkFilter(filter);
    const QString dir = startPath(requested);
    record(Kind::OpenFiles, caption, filter, requested, dir);
    if (m_scripted) {
        Queued q;
        if (!take(q) || !q.hasText)
            return {};
        return q.paths.isEmpty() ? QStringList { q.text } : q.paths;
    }
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    prepareFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString DialogService::saveFileName(
    QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askPath(Kind::SaveFile, parent, caption, dir, filter);
}

QString DialogService::folder(QWidget *parent, const QString &caption, const QString &dir)
{
    return askPath(Kind::Folder, parent, caption, dir, {});
}

QString DialogService::startPath(const QString &dir) const
{
    // With an empty provider, a home folder of /home/u and dir "data/x.db", the result is
    // /home/u/data/x.db; an absolute dir comes back as given, not cleaned.
    QString folder = m_startFolder ? m_startFolder() : QString();
    if (folder.isEmpty())
        folder = QDir::homePath();
    if (dir.isEmpty())
        return QDir::cleanPath(folder);
    return QDir::isRelativePath(dir) ? QDir::cleanPath(QDir(folder).filePath(dir)) : dir;
}

QString DialogService::askPath(
    Kind kind, QWidget *parent, const QString &caption, const QString &requested, const QString &filter)
{
    checkFilter(filter);
    // Qt starts a dialog given no folder, or a bare file name, in the working folder.
    const QString dir = startPath(requested);
    const AskingUser asking;
    record(kind, caption, filter, requested, dir);
    if (m_scripted) {
        Queued q;
        if (!take(q) || !q.hasText)
            return {};
        // A single-file dialog answered with several paths takes the first.
        return q.paths.isEmpty() ? q.text : q.paths.value(0);
    }
    QFileDialog dialog(parent, caption, dir, filter);
    // Any kind other than OpenFile and SaveFile, which here means Folder, opens a directory-only
    // browser.
    switch (kind) {
    case Kind::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::SaveFile:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    default:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    prepareFileDialog(dialog);
    // Only the first selected path is returned.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace jss::ui
