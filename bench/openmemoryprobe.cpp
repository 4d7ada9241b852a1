#include "openmemoryprobe.h"

#include "benchrunner.h"
#include "bzxfile.h"
#include "processmemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

constexpr int childLimitMs = 10 * 60 * 1000;
const QByteArray peakField = QByteArrayLiteral("peak");
const QByteArray beforeField = QByteArrayLiteral("before");

// The value of "name value" among the child's output lines; -1 when it is missing.
qint64 fieldValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words.first() == name) {
            bool ok = false;
            const qint64 value = words.last().toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

} // namespace

QString OpenMemoryProbe::optionName()
{
    return QStringLiteral("measure-open-memory");
}

OpenMemoryProbe::Result OpenMemoryProbe::measure(const QString &project, const QString &password, QString *error)
{
    QProcess child;
    // The child's store messages would only repeat the parent's.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Always without a display: the store's memory is what is measured, and a display's
    // graphics libraries alone add more than the project's whole file (about 57 MB under
    // Xvfb with Mesa), which would make runs with and without one incomparable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The offscreen platform still loads GLX when it finds an X display.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--%1").arg(optionName()), project});
    if (!child.waitForStarted()) {
        *error = child.errorString();
        return Result();
    }
    child.write(password.toUtf8());
    child.closeWriteChannel();
    if (!child.waitForFinished(childLimitMs)) {
        child.kill();
        child.waitForFinished();
        *error = QStringLiteral("the open did not finish");
        return Result();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("the open failed (exit code %1)").arg(child.exitCode());
        return Result();
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    Result result;
    result.peakBytes = fieldValue(lines, peakField);
    result.residentBeforeBytes = fieldValue(lines, beforeField);
    if (!result.isValid())
        *error = QStringLiteral("the child reported no memory figures");
    return result;
}

int OpenMemoryProbe::runChild(BZXFile *store, BenchRunner &runner, const QString &project)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QString password = QString::fromUtf8(input.readAll());
    const qint64 before = ProcessMemory::residentBytes();
    double loadMs = 0.0;
    if (runner.openUntilModelsLoaded(project, password, &loadMs) < 0)
        return 1;
    // The loads the open started elsewhere (counts, the zelbi list) belong to it as well.
    store->waitForProjectWorkers();
    const qint64 peak = ProcessMemory::peakBytes();
    store->close();
    store->waitForProjectTasks();
    QTextStream out(stdout);
    out << peakField << ' ' << peak << '\n' << beforeField << ' ' << before << '\n';
    return peak > 0 && before > 0 ? 0 : 1;
}
