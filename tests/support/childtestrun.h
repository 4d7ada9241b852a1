#pragma once

#include <QProcessEnvironment>
#include <QString>

// Runs one test function of the running test program again in a child process, under a
// setting that must not change for the other tests (its PATH, say), and waits for it.
namespace ChildTestRun {

// Whether this process is the child run of that test function.
bool isChild(const char *testFunction);
// Runs the test function in a child whose environment is this one's with the variables of
// changes set. Empty when the child passed; else what it printed. A child that does not end
// within the limit is killed.
QString run(const char *testFunction, const QProcessEnvironment &changes, int timeoutMs);
// As run(), with a PATH that finds no program.
QString runWithoutPrograms(const char *testFunction, int timeoutMs);

} // namespace ChildTestRun
