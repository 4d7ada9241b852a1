#include "statementfailures.h"

namespace {
thread_local quint64 failures = 0;
thread_local int lastKnownCode = 0;
} // namespace

namespace StatementFailures {

void note(int code)
{
    ++failures;
    if (code > 0)
        lastKnownCode = code & 0xff;
}

quint64 count()
{
    return failures;
}

int lastCode()
{
    return lastKnownCode;
}

} // namespace StatementFailures
