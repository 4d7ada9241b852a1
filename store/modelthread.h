#pragma once

#include <functional>

class QObject;

// Item models may change only on the thread that owns them (the GUI thread), while record
// writes also run on worker threads. A patch runs at once on the model's own thread;
// from any other thread it is handed to that thread and the caller waits for it, so the
// model has changed when the call returns. The owning thread must be running its event
// loop meanwhile (the GUI thread spins a nested loop while workers write), and the caller
// must hold no lock the patch takes, a model's mutex least of all.
namespace ModelThread {

// False, without running the patch, when there is no model or its thread has ended.
bool patch(QObject *model, const std::function<void()> &change);

} // namespace ModelThread
