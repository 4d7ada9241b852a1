#pragma once

#include "automationclient.h"
#include "boundprocess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// One run of the real program on a virtual screen of its own (Xvfb, 1600 x 1000 x 24), driven
// through its automation socket. The run has its own home, settings and documents folders,
// which outlive the program so that a second run can find what the first left there.
// The program and its screen end with the run, and with the process that made it, however
// that ends (a failed check, a time-out's abort, a signal).
class ProgramRun
{
public:
    // The run's folders live under root (made if missing).
    explicit ProgramRun(const QString &program, const QString &root);
    ~ProgramRun();

    static bool virtualScreenAvailable();

    QString home() const { return m_root + QStringLiteral("/home"); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString logPath() const { return logPathUnder(m_root); }
    // Where the runs under that root log, each after the one before.
    static QString logPathUnder(const QString &root) { return root + QStringLiteral("/velkaro.log"); }

    // Starts the program and connects to it; false with error() when either fails in time.
    // Each of starting, connecting and the first answer has the time given.
    bool start(const QStringList &arguments = {}, int timeoutMs = 60000);
    // Called with the program's process id once its socket takes the connection, before the
    // first request: where a test of the harness holds the program still.
    void onConnected(std::function<void(qint64 pid)> hook) { m_onConnected = std::move(hook); }
    QString error() const { return m_error; }
    AutomationClient &client() { return m_client; }
    qint64 programPid() const { return m_programPid; }
    qint64 displayPid() const { return m_displayPid; }

    // Waits for the program (and its virtual screen) to end. exitCode is the program's.
    bool waitForExit(int timeoutMs, int *exitCode);
    // Ends the program at once, as a crash or a power cut would.
    void kill();

private:
    // Starts Xvfb on the first free display; the display's name (":N"), empty when it failed.
    QString startDisplay(int timeoutMs);
    void endDisplay();

    QString m_program;
    QString m_root;
    QTemporaryDir m_socketFolder;
    BoundProcess m_display;
    BoundProcess m_process;
    AutomationClient m_client;
    qint64 m_programPid = 0;
    qint64 m_displayPid = 0;
    QString m_error;
    std::function<void(qint64)> m_onConnected;
};
