#pragma once

#include <functional>

// Holds back the store's announcements while the calling thread runs an undo step, so
// that they are emitted only once the step's transaction has committed. Receivers on
// other threads read the file on their own connections, which cannot see uncommitted
// rows: announced too early, they would read the old state, and a step that rolls back
// would have announced changes that never happened.
//
// The state is per thread, since each thread runs its own steps on its own connection.
// Steps nest: what a nested step holds back joins the enclosing step when the nested one
// commits, because only the outermost commit makes the writes visible.
class DeferredSignals
{
public:
    DeferredSignals() = delete;

    // Runs the emission now when the calling thread has no open step, else queues it
    // behind the step's earlier emissions.
    static void post(std::function<void()> emission);

    static void beginStep();
    // Ends the innermost open step: its emissions move to the enclosing step, or, when
    // it was the outermost one, run now in the order they were posted.
    static void commitStep();
    // Ends the innermost open step and drops what it held back.
    static void discardStep();

    static bool inStep();
};
