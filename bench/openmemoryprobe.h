#pragma once

#include <QString>
#include <QtGlobal>

class BZXFile;
class BenchRunner;

// The resident memory of opening a project, taken in a fresh process. The benchmark's own
// process has written the project just before, and the allocator keeps the pages of that
// work, so its peak would say more about the generation than about the open. The benchmark
// therefore runs itself once more with a hidden option: that child starts the store with
// the shared models, as the program does, opens the project, waits until every model has
// its rows and every load has ended, and reports its peak on standard output.
class OpenMemoryProbe
{
public:
    struct Result
    {
        // The child's peak resident size (VmHWM) over its whole life, in bytes.
        qint64 peakBytes = -1;
        // Its resident size right before the open: Qt, the program and the empty models.
        qint64 residentBeforeBytes = -1;

        bool isValid() const { return peakBytes > 0 && residentBeforeBytes > 0; }
        // What the open itself added on top.
        qint64 addedBytes() const { return peakBytes - residentBeforeBytes; }
    };

    // The hidden option that makes the benchmark the child; its value is the project.
    static QString optionName();

    // The parent's side: runs this program as the child on the project. The password goes
    // to the child on its standard input, never on its command line.
    static Result measure(const QString &project, const QString &password, QString *error);

    // The child's side, with the store and its models made: opens the project through the
    // runner, prints the figures and returns the process's exit code.
    static int runChild(BZXFile *store, BenchRunner &runner, const QString &project);
};
