#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct ProgramRun {
    int status;
    QString out;
    QString err;
};

// Runs `program` with `input` on its standard input and $BATCH naming the
// batch runner in its environment, in `folder` when one is given. A run that
// does not end within a minute fails the test and is killed.
inline ProgramRun RunProcess(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                             const QString& folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BATCH", BATCH_EXECUTABLE);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << "the run hangs: " << program.toStdString() << " " << arguments.join(' ').toStdString();
    if (!finished)
        process.kill();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The batch runner itself.
inline ProgramRun RunProgram(const QStringList& arguments, const QByteArray& input = {}, const QString& folder = {})
{
    return RunProcess(BATCH_EXECUTABLE, arguments, input, folder);
}
