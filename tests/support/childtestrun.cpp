#include "childtestrun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace ChildTestRun {

namespace {
const char marker[] = "VELKARO_CHILD_TEST_FUNCTION";
}

bool isChild(const char *testFunction)
{
    return qgetenv(marker) == testFunction;
}

QString run(const char *testFunction, const QProcessEnvironment &changes, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : changes.keys())
        environment.insert(name, changes.value(name));
    environment.insert(QString::fromLatin1(marker), QString::fromLatin1(testFunction));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testFunction)});
    if (!child.waitForStarted())
        return QStringLiteral("the child did not start: ") + child.errorString();
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the child did not end in time:\n") + QString::fromLocal8Bit(child.readAll());
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("the child failed:\n") + output;
    return QString();
}

QString runWithoutPrograms(const char *testFunction, int timeoutMs)
{
    const QTemporaryDir empty;
    if (!empty.isValid())
        return QStringLiteral("no temporary folder for the child's PATH");
    QProcessEnvironment changes;
    changes.insert(QStringLiteral("PATH"), empty.path());
    return run(testFunction, changes, timeoutMs);
}

} // namespace ChildTestRun
