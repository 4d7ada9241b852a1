#include "statementfailures.h"

#include <array>

namespace {
struct Noted {
    quint64 number = 0;
    int code = 0;
};
constexpr std::size_t kept = 64;

thread_local quint64 failures = 0;
thread_local int lastKnownCode = 0;
// The recent failures with a known code, by their number.
thread_local std::array<Noted, kept> recent {};
} // namespace

namespace StatementFailures {

void note(int code)
{
    ++failures;
    if (code > 0) {
        lastKnownCode = code & 0xff;
        recent[failures % kept] = {failures, lastKnownCode};
    }
}

quint64 count()
{
    return failures;
}

int lastCode()
{
    return lastKnownCode;
}

int firstCodeAfter(quint64 mark)
{
    const quint64 from = failures > mark + kept ? failures - kept + 1 : mark + 1;
    for (quint64 number = from; number <= failures; ++number) {
        const Noted &noted = recent[number % kept];
        if (noted.number == number)
            return noted.code;
    }
    return 0;
}

} // namespace StatementFailures
