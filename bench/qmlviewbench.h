#pragma once

#include "benchprofile.h"
#include "benchreport.h"

class BZXFile;
class QmlSession;

// The views of the main window on the open project: switching the current source until
// every answer item of the source panel has loaded its answer, and the hierarchy view of
// the zelbi that shows the most zelbis, from asking for it until its partial answers are
// set. A build without the source column leaves the switching out, and says so.
class QmlViewBench
{
public:
    QmlViewBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report);

    // False when a view did not come.
    bool run();

private:
    bool measureSourceSwitching();
    bool measureHierarchy();

    QmlSession *m_session;
    BZXFile *m_store;
    BenchProfile m_profile;
    BenchReport *m_report;
};
