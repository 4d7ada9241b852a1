#pragma once

#include "benchprofile.h"
#include "benchreport.h"

class BZXFile;
class QmlSession;

// The views of the main window on the open project: the hierarchy view of the zelbi that
// shows the most zelbis, from asking for it until its partial answers are set.
class QmlViewBench
{
public:
    QmlViewBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report);

    // False when a view did not come.
    bool run();

private:
    bool measureHierarchy();

    QmlSession *m_session;
    BZXFile *m_store;
    BenchProfile m_profile;
    BenchReport *m_report;
};
