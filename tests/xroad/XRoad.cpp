#include "XRoad.h"

#include "platform/text/Gbk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace jss::xroad {

namespace {

QString sourceRoot()
{
    return QDir(qEnvironmentVariable("JSS_TEST_DATA") + QStringLiteral("/../..")).absolutePath();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Moves the pointer to the rectangle's centre and waits until it is there. A synced move to
// where the pointer already is waits out xdotool's time limit, so it first steps one pixel
// aside.
QStringList pointAt(const QRect &r)
{
    const QString x = QString::number(r.center().x());
    const QString y = QString::number(r.center().y());
    return { QStringLiteral("mousemove"), QString::number(r.center().x() + 1), y, QStringLiteral("mousemove"),
        QStringLiteral("--sync"), x, y };
}

} // namespace

Road::Road() = default;

Road::~Road()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
}

bool Road::start()
{
    const QString build = qEnvironmentVariable("JSS_BUILD_DIR");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        m_error = QStringLiteral("xdotool is not installed (scripts/deps.sh installs it)");
        return false;
    }
    if (!m_home.isValid() || build.isEmpty()) {
        m_error = QStringLiteral("no program folder or build folder");
        return false;
    }
    if (QProcess::execute(QStringLiteral("bash"),
            { sourceRoot() + QStringLiteral("/scripts/layout.sh"), build, m_home.path() })
        != 0) {
        m_error = QStringLiteral("layout.sh failed");
        return false;
    }
    // No tip of the day, so the project manager comes up at once; no autosave, so every file
    // read back is the one the step saved.
    if (!writeFile(m_home.filePath(QStringLiteral("系统设置.ini")),
            text::toGbk(QStringLiteral("[界面设置]\r\n显示工具栏=1\r\n显示工具栏文字标签=1\r\n[功能设置]\r\n"
                                       "每日提示=0\r\n[其他设置]\r\n自动保存时间间隔=0\r\n")))) {
        m_error = QStringLiteral("settings not written");
        return false;
    }
    m_probe = m_home.filePath(QStringLiteral("probe"));
    QDir().mkpath(m_probe);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JSS_HOME"), m_home.path());
    env.insert(QStringLiteral("JSS_TEST_PROBE"), m_probe);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A runtime folder of its own: the single-instance lock lies there, and another copy of
    // the program (another test, another build) must not hold this one at "程序已加载！".
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // X's keyboard library reads past a string's end with strndup, which the strict checks
    // report; the program is ended by a kill, so leaks are not looked for.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("abort_on_error=1:detect_leaks=0"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(build + QStringLiteral("/app/jss"), {});
    if (!m_program.waitForStarted(10000)) {
        m_error = QStringLiteral("the program did not start: ") + m_program.errorString();
        return false;
    }
    if (ask(QStringLiteral("state")).isEmpty()) {
        m_error = QStringLiteral("the program does not answer its probe");
        return false;
    }
    return true;
}

QString Road::ask(const QString &question)
{
    const QString answer = m_probe + QStringLiteral("/answer");
    QFile::remove(answer);
    if (!writeFile(m_probe + QStringLiteral("/query.part"), question.toUtf8() + '\n')
        || !QDir(m_probe).rename(QStringLiteral("query.part"), QStringLiteral("query")))
        return {};
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && m_program.state() == QProcess::Running) {
        QFile f(answer);
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(f.readAll()).trimmed();
            f.close();
            f.remove();
            return text;
        }
        pause(5);
    }
    return {};
}

QRect Road::where(const QString &question, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        const QStringList n = ask(question).split(QLatin1Char(' '));
        if (n.size() == 4)
            return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        pause(30);
    } while (waited.elapsed() < timeoutMs);
    return {};
}

bool Road::waitState(const QString &part, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        if (ask(QStringLiteral("state")).contains(part))
            return true;
        pause(30);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

void Road::run(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void Road::click(const QRect &r)
{
    run(pointAt(r) + QStringList { QStringLiteral("click"), QStringLiteral("1") });
}

void Road::rightClick(const QRect &r)
{
    run(pointAt(r) + QStringList { QStringLiteral("click"), QStringLiteral("3") });
}

void Road::doubleClick(const QRect &r)
{
    run(pointAt(r)
        + QStringList { QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1") });
}

void Road::clickAndType(const QRect &r, const QString &text)
{
    // "type" takes every argument after it as text: the keys go in runs of their own.
    click(r);
    type(text);
    keys({ QStringLiteral("Return") });
}

void Road::keys(const QStringList &keys)
{
    run(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") } + keys);
}

void Road::type(const QString &text)
{
    run({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
}

QString Road::projectFile() const
{
    const QFileInfoList files = QDir(m_home.filePath(QStringLiteral("工程文件")))
                                    .entryInfoList({ QStringLiteral("*.qv") }, QDir::Files);
    return files.size() == 1 ? files.constFirst().absoluteFilePath() : QString();
}

TQNNativeXML *Road::save()
{
    const QString file = projectFile();
    const QDateTime before = QFileInfo(file).lastModified();
    keys({ QStringLiteral("ctrl+s") });
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        // The file is replaced by a rename: once it is new, it is whole.
        if (QFileInfo(file).lastModified() != before) {
            m_saved = std::make_unique<TQNNativeXML>();
            m_saved->ReadFromStream(TQNNativeXML::ReadFileToStream(file, true));
            return m_saved.get();
        }
        pause(20);
    }
    return nullptr;
}

} // namespace jss::xroad
