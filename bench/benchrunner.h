#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

class BZXFile;
class ProjectGenerator;

// Runs the measurements of one profile in a work folder and prints them as JSON lines:
// the bulk write of the generated project, its opening, coding latency with undo and
// redo, the report's statistics and overlap queries, the CSV export and the report data,
// the text search, the source text view on its longest answer, and the REFI-QDA export with
// the import of that archive into a new project; for "small" also the opening of its
// password-protected twin. Each reference is taken with the sqlite3 tool on the same file in the same run.
class BenchRunner
{
public:
    BenchRunner(BZXFile *store, const BenchProfile &profile, const QString &workFolder);

    // False when a step failed (a measurement could not be taken); the numbers printed
    // until then stand.
    bool run();
    // Only the CSV export and the report's data, on the project as the whole run leaves it
    // before them (opened, then coded and undone): for work on those two.
    bool runExports();

    // Opens the project and waits until every shared model holds its first rows; the
    // milliseconds this took, or -1 when the open failed or did not settle. loadMs gets
    // the part after openFile returned.
    double openUntilModelsLoaded(const QString &project, const QString &password, double *loadMs);
    // Writes the open project's report (data and page copies, not shown) with all views and
    // no criteria; the milliseconds this took, or -1 when it failed. The data.js is copied to
    // keepDataAs when that is given.
    double timeReportData(const QString &keepDataAs = QString());

private:
    // Writes the generated project and closes it; false without the sqlite3 tool.
    bool generate(ProjectGenerator &generator, const QString &project);
    bool measureBulkWrite(const QString &project, double storeMs);
    bool measureOpen(const QString &name, const QString &project, const QString &password);
    // The peak resident memory of the open, taken in a fresh process (see OpenMemoryProbe).
    bool measureOpenMemory(const QString &prefix, const QString &name, const QString &project,
                           const QString &password);
    bool measureCodingLatency();
    bool measureStatistics(int totalAnswerLength);
    bool measureCsvExport(const QString &project);
    // The report's data.js and page copies of the open project, against five seconds.
    bool measureReportData();
    // The project as a REFI-QDA archive, and that archive read into a new project.
    bool measureQdpxExchange();
    QString path(const QString &name) const;
    void noteTarget(const QString &name, double ratio, double limit);

    BZXFile *m_store;
    BenchProfile m_profile;
    QString m_folder;
    BenchReport m_report;
};
