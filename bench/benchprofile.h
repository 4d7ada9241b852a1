#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One source of a profile whose sources differ: its text's length, the length of its
// paragraphs (0: the whole text one line) and its highlights. An edited source is typed
// into in the answer editor instead of being coded and scrolled.
struct SourceShape {
    QString title;
    int characters = 0;
    int paragraphCharacters = 0;
    int highlights = 0;
    bool edited = false;
};

// The size of a generated project and of the samples taken on it.
struct BenchProfile {
    QString name;
    int sources = 0;
    int charactersPerSource = 0;
    int zelbis = 0;
    int highlights = 0;
    int memos = 0;
    int metadataKeys = 0;
    int valuesPerKey = 0;
    // Spans coded, then undone and redone, for the latency percentiles.
    int latencySpans = 0;
    // Zelbi pairs whose overlap is counted.
    int overlapPairs = 0;
    // Opens of the project (and reference reads) whose median is reported.
    int openRuns = 0;
    // When set, one source per shape, in order, instead of sources alike.
    QList<SourceShape> shapes;

    bool isValid() const { return sources > 0; }

    // "small", "large" or "long"; an invalid profile for any other name. Quick keeps the project
    // but takes fewer samples, for the CI run that only checks that the bench still works.
    static BenchProfile named(const QString &name, bool quick);
    static QStringList names();
};
