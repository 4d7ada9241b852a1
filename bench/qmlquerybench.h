#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

class BZXFile;
class QmlSession;

// The query screen and the report's pictures on the open project: a one-criterion query
// (highlights of one author) until its results are on screen, and the ten canvas pictures
// of the report drawn and saved with the software scene graph.
class QmlQueryBench
{
public:
    QmlQueryBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report,
                  const QString &workFolder);

    bool run();

private:
    bool measureQuery();
    bool measureReportPictures();

    QmlSession *m_session;
    BZXFile *m_store;
    BenchProfile m_profile;
    BenchReport *m_report;
    QString m_folder;
};
