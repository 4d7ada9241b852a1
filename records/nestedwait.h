#pragma once

#include <QEventLoop>

// A wait of the GUI thread, in a nested event loop, for work that may itself need this
// thread (a worker that hands its model changes over with a blocking call, a converter
// whose end is announced by a queued signal).
//
// Once the application quits, Qt ends every event loop of the thread and makes each new
// one return at once, without handling a single event: a plain nested loop around a
// worker would then spin for ever while the worker waits for this thread. The wait then
// handles the thread's events itself, sleeping until one arrives.
namespace NestedWait {

// Runs loop until it is quit or, once the application is quitting, until at least one
// event has been handled; the caller checks its own condition and calls again. The loop
// must only ever be quit with exit code 0 (QEventLoop::quit()).
void run(QEventLoop &loop, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace NestedWait
