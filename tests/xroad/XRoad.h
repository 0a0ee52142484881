#pragma once

// The real program under a virtual X display, driven with real X input (xdotool) at a
// practised user's pace: the road's steps click and type as a user does, save, and read the
// saved project back with the model's own reader. The program tells where its widgets are
// through its test probe (JSS_TEST_PROBE, see app/TestProbe.h).

#include "model/file/TQNNativeXML.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace jss::xroad {

class Road
{
public:
    Road();
    ~Road();
    Road(const Road &) = delete;
    Road &operator=(const Road &) = delete;

    // Lays out a throw-away program folder from the build and starts the program on it; false
    // with the reason in `error()`.
    bool start();
    const QString &error() const { return m_error; }
    bool running() const { return m_program.state() == QProcess::Running; }
    QString home() const { return m_home.path(); }

    // The probe's answer to one question, or empty after the time allowed.
    QString ask(const QString &question);
    // The rectangle a question names, waited for until it is shown; an empty one when it
    // never is.
    QRect where(const QString &question, int timeoutMs = 10000);
    // Waits until the probe's state line contains the text.
    bool waitState(const QString &part, int timeoutMs = 10000);

    // Real input, one xdotool run each: keys follow a click at once.
    void run(const QStringList &xdotoolArguments);
    void click(const QRect &r);
    void doubleClick(const QRect &r);
    void rightClick(const QRect &r);
    void clickAndType(const QRect &r, const QString &text); // then Enter
    void keys(const QStringList &keys); // xdotool key names, pressed one after the other
    void type(const QString &text);

    // Ctrl+S, then waits until the project file is written again; the file as the model reads
    // it (nil when nothing was written in time).
    TQNNativeXML *save();
    // The project file the program saves (the one file under 工程文件).
    QString projectFile() const;

private:
    QTemporaryDir m_home;
    QString m_probe;
    QString m_error;
    QProcess m_program;
    std::unique_ptr<TQNNativeXML> m_saved;
};

} // namespace jss::xroad
