#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

class BZXFile;
class QmlSession;
class QQuickItem;

// The circle canvas of the main window on the profile's project: from the zelbi model's
// first data to every top-level circle's delegate made (the delegates load
// asynchronously), and coding a span into a circle as a drop does, with the coding
// counts shown, until the circle's count text shows it.
class QmlCanvasBench
{
public:
    QmlCanvasBench(QmlSession *session, BZXFile *store, const BenchProfile &profile, BenchReport *report);

    // Opens the project (left open for the measurements that follow). False when a step
    // failed.
    bool run(const QString &project);

    // The canvas of the main window while it is shown; null otherwise.
    static QQuickItem *canvas(const QmlSession &session);
    // Whether the canvas shows a made delegate for each of count top-level zelbis.
    static bool allCirclesMade(const QmlSession &session, int count);
    // The top-level zelbis of the open project.
    static int topLevelZelbis(BZXFile *store);

private:
    bool measureDelegates(const QString &project);
    bool measureDropCoding();
    // Ms from the zelbi model's first data until every top-level delegate is made, or -1.
    double openUntilCirclesMade(const QString &project);

    QmlSession *m_session;
    BZXFile *m_store;
    BenchProfile m_profile;
    BenchReport *m_report;
};
