#include "boundedprocess.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

BoundedProcess::BoundedProcess(QObject *parent) : QProcess(parent)
{
}

bool BoundedProcess::limitsMemory()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

void BoundedProcess::setupChildProcess()
{
    // Runs in the child after fork: only calls that are safe there (setrlimit is).
#ifdef Q_OS_UNIX
    if (m_memoryLimit > 0) {
        const rlimit memory {rlim_t(m_memoryLimit), rlim_t(m_memoryLimit)};
        setrlimit(RLIMIT_AS, &memory);
    }
    if (m_fileSizeLimit > 0) {
        const rlimit files {rlim_t(m_fileSizeLimit), rlim_t(m_fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &files);
    }
#endif
}
