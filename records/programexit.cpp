#include "programexit.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace {
QAtomicInt requested = 0;
}

namespace ProgramExit {

void request()
{
    if (!requested.testAndSetOrdered(0, 1))
        return;
    // Not posted: a nested loop that starts before a posted quit arrives would drop it.
    QCoreApplication::quit();
}

bool isRequested()
{
    return requested.loadAcquire() != 0;
}

void noteQuitting()
{
    requested.storeRelease(1);
}

void reset()
{
    requested.storeRelease(0);
}

} // namespace ProgramExit
