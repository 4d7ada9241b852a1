/*
 * Sets the timer single-shot with the given interval; restart() stops it, then starts it.
 */
#include "delayedsignaltrigger.h"

DelayedSignalTrigger::DelayedSignalTrigger(int intervalMs, QObject *parent) : QTimer(parent)
{
    setSingleShot(true);
    setInterval(intervalMs);
}

void DelayedSignalTrigger::restart()
{
    stop();
    start();
}
