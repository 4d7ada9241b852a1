#pragma once

#include <QProcess>

// A child process that cannot outlive the process that started it, however that one ends.
// The child leads a process group of its own, so that what it starts in turn ends with it.
// Linux sends it SIGKILL when its parent dies (a crash, an abort, SIGKILL), and the parent's
// SIGTERM, SIGINT and SIGABRT first end every group still running before the signal takes
// its usual course. The destructor ends the group too.
class BoundProcess : public QProcess
{
    Q_OBJECT

public:
    explicit BoundProcess(QObject *parent = nullptr);
    ~BoundProcess() override;

    // Sends the signal to the child's whole process group.
    void signalGroup(int signal);
    // Ends the group at once and waits up to timeoutMs for the child to be gone.
    bool killGroup(int timeoutMs);

protected:
    void setupChildProcess() override;

private:
    void onStateChanged(QProcess::ProcessState state);

    qint64 m_parentPid = 0;
    qint64 m_group = 0;
};
