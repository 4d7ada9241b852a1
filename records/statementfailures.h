#pragma once

#include <QtGlobal>

// The failed statements of the calling thread, counted, with the SQLite result code of the
// last one. A step of edits compares the count at its start and at its end: a read that
// failed inside it (the file locked past the busy wait) must not be taken for "no rows"
// and let the step write what it built from that.
namespace StatementFailures {

// SQLite's primary result codes that the failure reports tell apart.
enum Code : int {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Full = 13,
    CannotOpen = 14,
};

// code: SQLite's result code (extended codes are reduced to their primary code); 0 or less
// when unknown.
void note(int code);
// Failures noted on the calling thread so far.
quint64 count();
// The code of the calling thread's last noted failure with a known code; 0 when none.
int lastCode();
// The code of the first failure with a known code noted on the calling thread after the
// count was mark (among the recent ones); the first is the cause, later ones its
// consequences (a statement after SQLite ended the transaction itself fails too).
int firstCodeAfter(quint64 mark);

} // namespace StatementFailures
