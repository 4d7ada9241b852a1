#pragma once

// The end of the program, asked for by closing its last window.
//
// Qt's own quit on the last window's close is posted, and every nested event loop that
// starts before it is delivered drops it: a close made while an edit runs could leave the
// program on, idle, for good. And once a quit is delivered, Qt ends every event loop of
// the thread and makes each new one return at once, so a nested wait of the program's
// could neither wait nor let its worker's calls into this thread through (see NestedWait).
// So the close quits at once, here, and long work that runs on the GUI thread asks
// isRequested() to stop at its next safe point.
namespace ProgramExit {

// Marks the program as ending and quits the application's event loop at once (nested
// loops included). Asking again changes nothing.
void request();
// Whether request() was called, or a nested wait found the application quitting.
bool isRequested();
// Marks the program as ending without quitting (the thread's loops were already told).
void noteQuitting();
// For a process that runs the application's event loop again after an exit, as tests do.
void reset();

} // namespace ProgramExit
