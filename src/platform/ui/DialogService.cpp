#include "platform/ui/DialogService.h"

#include "platform/base/FailureText.h"
#include "platform/ui/InputPrompt.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace jss::ui {

namespace {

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

} // namespace

DialogService &DialogService::instance()
{
    static DialogService service;
    return service;
}

void DialogService::record(
    Kind kind, const QString &caption, const QString &text, const QString &initial, const QString &start)
{
    m_shown.append(Shown { kind, caption, text, initial, start });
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
    m_queue.push_back(Queued { answer, {}, false });
}

void DialogService::enqueueText(const QString &text)
{
    m_queue.push_back(Queued { Answer::Ok, text, true });
}

void DialogService::enqueuePath(const QString &path)
{
    m_queue.push_back(Queued { Answer::Ok, path, true });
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
    // A library's text that reached a notice unexplained is said in Chinese, the text as detail.
    const QString shown = userMessage(ErrorKind::Failed, text);
    record(Kind::Information, messageCaption(), shown);
    // A notice has only OK, so it takes no queued answer: answers stay with the questions
    // they were queued for.
    if (m_scripted)
        return;
    QMessageBox::information(parent, messageCaption(), shown);
}

DialogService::Answer DialogService::question(QWidget *parent, const QString &text)
{
    record(Kind::Question, messageCaption(), text);
    if (m_scripted) {
        Queued q;
        if (!take(q) || q.hasText)
            return Answer::No;
        return q.answer == Answer::Yes ? Answer::Yes : Answer::No;
    }
    return fromButton(QMessageBox::question(
        parent, messageCaption(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
}

DialogService::Answer DialogService::questionYesNoCancel(QWidget *parent, const QString &text)
{
    record(Kind::QuestionCancel, messageCaption(), text);
    if (m_scripted) {
        Queued q;
        if (!take(q) || q.hasText || q.answer == Answer::Ok)
            return Answer::Cancel;
        return q.answer;
    }
    return fromButton(QMessageBox::question(parent, messageCaption(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

bool DialogService::input(const QString &caption, const QString &prompt, QString &value)
{
    record(Kind::Input, caption, prompt, value);
    if (m_scripted) {
        Queued q;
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
    // Qt starts a dialog given no folder, or a bare file name, in the working folder.
    const QString dir = startPath(requested);
    record(kind, caption, filter, requested, dir);
    if (m_scripted) {
        Queued q;
        return take(q) && q.hasText ? q.text : QString();
    }
    switch (kind) {
    case Kind::OpenFile:
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    case Kind::SaveFile:
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    default:
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
}

} // namespace jss::ui
