#pragma once

#include "benchprofile.h"
#include "wordtext.h"

#include <QString>

#include <functional>

class BZXFile;

// Writes a synthetic project of a profile through the store's own record saves, as an
// import would: the zelbi tree and the metadata keys in one transaction each, then one
// transaction per source with its answer, metadata, highlights and memos. The same seed
// gives the same project.
class ProjectGenerator
{
public:
    ProjectGenerator(BZXFile *store, const BenchProfile &profile, quint32 seed);

    // Creates the file (replacing one that exists) and leaves it open. False when any
    // write failed; writeMilliseconds then says nothing.
    bool generate(const QString &path, const QString &password);
    // The time taken by the record writes and the models' reload at their end, without
    // creating the empty project.
    double writeMilliseconds() const { return m_writeMs; }
    // The summed length of every answer, the base of the coverage percentages.
    int totalAnswerLength() const { return m_totalAnswerLength; }

private:
    bool writeZelbis();
    bool writeGroups();
    bool writeMetadataKeys();
    bool writeSource(int index);
    // Lets the models finish the reloads that the end of the import asked for.
    void settleModels();
    bool inTransaction(const std::function<bool()> &writes);
    int randomBelow(int bound) { return int(m_text.random().bounded(quint32(qMax(1, bound)))); }
    QString randomAuthor();

    BZXFile *m_store;
    BenchProfile m_profile;
    WordText m_text;
    QList<int> m_zelbiIds;
    // Value ids of each metadata key, in key order.
    QList<QPair<int, QList<int>>> m_keyValues;
    double m_writeMs = 0.0;
    int m_totalAnswerLength = 0;
};
