#include "programrun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

ProgramRun::ProgramRun(const QString &program, const QString &root)
    : m_program(program)
    , m_root(QDir(root).absolutePath())
    , m_socketFolder(QDir::tempPath() + QStringLiteral("/velkaro-run-XXXXXX"))
{
    QDir().mkpath(documents());
    for (const char *folder : {"config", "data", "cache", "runtime"})
        QDir().mkpath(m_root + '/' + QLatin1String(folder));
    QFile::setPermissions(m_root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ProgramRun::~ProgramRun()
{
    m_client.disconnect();
    m_process.killGroup(10000);
    endDisplay();
}

bool ProgramRun::virtualScreenAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

QString ProgramRun::startDisplay(int timeoutMs)
{
    // Xvfb itself picks a free display and writes its number to the descriptor given,
    // here its standard output. Started directly, not through xvfb-run, whose shell would
    // leave the server behind when it is killed.
    m_display.setStandardErrorFile(m_root + QStringLiteral("/xvfb.log"), QIODevice::Append);
    m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_display.waitForStarted(timeoutMs))
        return QString();
    m_displayPid = m_display.processId();
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        if (m_display.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            number += m_display.readAllStandardOutput();
        else if (m_display.state() == QProcess::NotRunning)
            break;
    }
    number = number.trimmed();
    bool ok = false;
    number.toInt(&ok);
    return ok ? QStringLiteral(":") + QString::fromLatin1(number) : QString();
}

void ProgramRun::endDisplay()
{
    if (m_display.state() == QProcess::NotRunning)
        return;
#ifdef Q_OS_UNIX
    m_display.signalGroup(SIGTERM);
    if (m_display.waitForFinished(10000))
        return;
#endif
    m_display.killGroup(10000);
}

bool ProgramRun::start(const QStringList &arguments, int timeoutMs)
{
    if (!m_socketFolder.isValid()) {
        m_error = QStringLiteral("cannot make the socket folder");
        return false;
    }
    const QString socketPath = m_socketFolder.path() + QStringLiteral("/automation");
    QFile::remove(socketPath);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program runs as a user would start it: on the X screen, with the default scene
    // graph, whatever the test process itself uses.
    for (const char *name : {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "LC_ALL", "LANGUAGE", "XDG_DOCUMENTS_DIR"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("VELKARO_AUTOMATION_SOCKET"), socketPath);
    // Temporary files (report folders among them) stay in the run's own folder.
    QDir().mkpath(m_root + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("TMPDIR"), m_root + QStringLiteral("/tmp"));
    // The report viewer closes itself once its page has loaded, so a run can go on.
    environment.insert(QStringLiteral("VELKARO_REPORT_VIEWER_AUTOCLOSE"), QStringLiteral("1"));
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
#endif
    const QString display = startDisplay(timeoutMs);
    if (display.isEmpty()) {
        m_error = QStringLiteral("the virtual screen (Xvfb) did not start: ") + m_display.errorString();
        return false;
    }
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(logPath(), QIODevice::Append);
    m_process.start(m_program, arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    if (!m_client.connectTo(socketPath, timeoutMs)) {
        m_error = QStringLiteral("the program did not open its automation socket in time");
        return false;
    }
    if (m_onConnected)
        m_onConnected(m_process.processId());
    const QJsonObject hello = m_client.request({{"cmd", "hello"}}, timeoutMs);
    m_programPid = qint64(hello.value("pid").toDouble());
    if (m_programPid <= 0) {
        m_error = QStringLiteral("the program did not answer: ") + hello.value("error").toString();
        return false;
    }
    return true;
}

bool ProgramRun::waitForExit(int timeoutMs, int *exitCode)
{
    m_client.disconnect();
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return false;
    *exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    // The screen served this program only.
    endDisplay();
    return true;
}

void ProgramRun::kill()
{
    m_client.disconnect();
#ifdef Q_OS_UNIX
    m_process.signalGroup(SIGKILL);
#else
    m_process.kill();
#endif
    m_programPid = 0;
}
