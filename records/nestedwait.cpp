#include "nestedwait.h"

#include "programexit.h"

#include <QCoreApplication>

namespace NestedWait {

void run(QEventLoop &loop, QEventLoop::ProcessEventsFlags flags)
{
    // A loop that may run returns what it was quit with (0); one that Qt refuses to run
    // because the thread's loops are quitting returns -1 before handling anything.
    if (!ProgramExit::isRequested() && loop.exec(flags) >= 0)
        return;
    ProgramExit::noteQuitting();
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

} // namespace NestedWait
