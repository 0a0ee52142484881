#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace jss::test {

// Starts this test program again as a child that runs only `childTest`, with `variables`
// added to its environment; once the child has printed "go" on a line of its own (after
// the test runner's own lines), lets it run for a random time below `maxMicroseconds` and
// kills it (SIGKILL). What the child wrote to its standard error goes to `standardError`.
// Call it inside ASSERT_NO_FATAL_FAILURE.
inline void killAtRandom(const QString &childTest, const QList<QPair<QString, QString>> &variables,
    int maxMicroseconds, QByteArray *standardError = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + childTest });
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    while (!out.contains("\ngo\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(50);
        out += child.readAllStandardOutput();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    QThread::usleep(QRandomGenerator::global()->bounded(maxMicroseconds));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    if (standardError)
        *standardError = child.readAllStandardError();
}

} // namespace jss::test
