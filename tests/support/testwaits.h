#pragma once

// How long a test waits for an event it needs: far above what a quiet machine takes, so that
// only a fault, never a busy machine, runs into it. A wait ends as soon as its event comes,
// so the limit costs a passing test nothing.
namespace TestWaits {
constexpr int generousMs = 60000;
// The real program's start, up to its first screen: it builds its whole window before it
// answers anything, which on a starved machine takes longer than any later step.
constexpr int programStartMs = 3 * generousMs;
}
