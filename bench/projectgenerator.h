#pragma once

#include "benchprofile.h"
#include "wordtext.h"

#include <QString>

class BZXFile;

// Writes a synthetic project of a profile through the store's own record saves, as the
// program's imports do: one undo step (one transaction) holding the zelbi tree, the groups,
// the metadata keys and then each source with its answer, metadata, highlights and memos,
// inside a sources and a metadata batch. The same seed gives the same project.
class ProjectGenerator
{
public:
    ProjectGenerator(BZXFile *store, const BenchProfile &profile, quint32 seed);

    // Creates the file (replacing one that exists) and leaves it open. False when any
    // write failed; writeMilliseconds then says nothing.
    bool generate(const QString &path, const QString &password);
    // The time taken by the record writes, their commit and the models' reload at their
    // end (counts and coding figures included), without creating the empty project and
    // without making up the texts.
    double writeMilliseconds() const { return m_writeMs; }
    // The summed length of every answer, the base of the coverage percentages.
    int totalAnswerLength() const { return m_totalAnswerLength; }
    // The sources written, in the profile's order.
    QList<int> sourceIds() const { return m_sourceIds; }

private:
    bool writeZelbis();
    bool writeGroups();
    bool writeMetadataKeys();
    bool writeSource(int index);
    // Lets the models finish the reloads that the end of the import asked for.
    void settleModels();
    int randomBelow(int bound) { return int(m_text.random().bounded(quint32(qMax(1, bound)))); }
    QString randomAuthor();
    // Text of about the length, its making timed apart from the writes.
    QString paragraphs(int length);
    // A highlight's or memo's place in the source's answer, its author and time.
    template <class R>
    void placeSpan(R &record, int sourceId, int textLength, int length, int secondsAfterBase);

    BZXFile *m_store;
    BenchProfile m_profile;
    WordText m_text;
    QList<int> m_zelbiIds;
    QList<int> m_sourceIds;
    // Value ids of each metadata key, in key order.
    QList<QPair<int, QList<int>>> m_keyValues;
    double m_writeMs = 0.0;
    double m_textMs = 0.0;
    int m_totalAnswerLength = 0;
};
