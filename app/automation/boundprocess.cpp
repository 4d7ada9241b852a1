#include "boundprocess.h"

#include <QCoreApplication>

#include <array>
#include <atomic>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The process groups of the running children, read by the signal handler: plain slots,
// since a handler may neither lock nor allocate.
std::array<std::atomic<pid_t>, 64> runningGroups{};

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGABRT};
std::array<struct sigaction, endingSignals.size()> previousActions{};

void registerGroup(pid_t group)
{
    for (std::atomic<pid_t> &slot : runningGroups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void unregisterGroup(pid_t group)
{
    for (std::atomic<pid_t> &slot : runningGroups) {
        pid_t held = group;
        if (slot.compare_exchange_strong(held, 0))
            return;
    }
}

void endGroupsAndGoOn(int signal, siginfo_t *info, void *context)
{
    for (std::atomic<pid_t> &slot : runningGroups) {
        const pid_t group = slot.load();
        if (group > 0)
            ::kill(-group, SIGKILL);
    }
    // Then whatever was to happen on this signal: the test framework's report, or the end.
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (endingSignals[i] != signal)
            continue;
        const struct sigaction &previous = previousActions[i];
        if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
            previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler == SIG_DFL) {
            // Delivered once this handler returns, since the signal is blocked until then.
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        }
    }
}

void installHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = endGroupsAndGoOn;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(endingSignals[i], &action, &previousActions[i]);
    }
}
#endif

} // namespace

BoundProcess::BoundProcess(QObject *parent)
    : QProcess(parent)
    , m_parentPid(QCoreApplication::applicationPid())
{
#ifdef Q_OS_UNIX
    installHandlers();
#endif
    connect(this, &QProcess::stateChanged, this, &BoundProcess::onStateChanged);
}

BoundProcess::~BoundProcess()
{
    killGroup(10000);
}

void BoundProcess::signalGroup(int signal)
{
#ifdef Q_OS_UNIX
    if (m_group > 0)
        ::kill(-pid_t(m_group), signal);
    if (state() != QProcess::NotRunning)
        ::kill(pid_t(processId()), signal);
#else
    Q_UNUSED(signal);
    QProcess::kill();
#endif
}

bool BoundProcess::killGroup(int timeoutMs)
{
#ifdef Q_OS_UNIX
    signalGroup(SIGKILL);
#else
    QProcess::kill();
#endif
    if (state() != QProcess::NotRunning)
        waitForFinished(timeoutMs);
    return state() == QProcess::NotRunning;
}

void BoundProcess::setupChildProcess()
{
#ifdef Q_OS_UNIX
    ::setpgid(0, 0);
#endif
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above: then nobody would ever end this child.
    if (::getppid() != pid_t(m_parentPid))
        ::_exit(127);
#endif
}

void BoundProcess::onStateChanged(QProcess::ProcessState state)
{
#ifdef Q_OS_UNIX
    if (state == QProcess::Running) {
        m_group = processId();
        // Also from this side, so that a signal sent right away reaches the group.
        ::setpgid(pid_t(m_group), pid_t(m_group));
        registerGroup(pid_t(m_group));
    } else if (state == QProcess::NotRunning && m_group > 0) {
        unregisterGroup(pid_t(m_group));
    }
#else
    Q_UNUSED(state);
#endif
}
