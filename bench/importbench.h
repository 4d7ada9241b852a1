#pragma once

#include "benchreport.h"

#include <QString>

class BZXFile;

// The source imports against their reference in the same run: a batch of text files
// against reading the same files plus the store's bulk write of the same sources, a CSV
// table against reading it plus the bulk write of the same records, a REFI-QDA archive of
// many codes against the bulk write of the same zelbis, and an RTF transcript with a bold
// speaker name on every line against reading the same words as a text file, and the split of
// a formatted document at its markers against the split of its plain text. Quick runs
// take small inputs, only to check that the measurements still run.
class ImportBench
{
public:
    ImportBench(BZXFile *store, const QString &folder, bool quick);

    bool run();

private:
    bool measureTextBatch();
    bool measureCsv();
    // A REFI-QDA archive of forty thousand flat codes against the store writing the same zelbis.
    bool measureQdpxCodes();
    bool measureRtfTranscript();
    // A formatted document's markup split at bold markers against its plain text split.
    bool measureStructuredSplit();
    bool measureDocxTranscript();
    bool openNewProject(const QString &name, bool singleQuestion);
    void closeProject();
    QString path(const QString &name) const;

    BZXFile *m_store;
    QString m_folder;
    bool m_quick;
    BenchReport m_report;
};
