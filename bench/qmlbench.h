#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

class BZXFile;

// The interface's measurements: the main window of the program with the real QML bundle
// and context objects, on the profile's project that BenchRunner wrote into the work
// folder. The canvas, the views, the query screen and the report's pictures, each against
// an absolute target.
class QmlBench
{
public:
    QmlBench(BZXFile *store, const BenchProfile &profile, const QString &workFolder);

    // False when a step failed; the numbers printed until then stand. The project is
    // closed afterwards.
    bool run();

private:
    BZXFile *m_store;
    BenchProfile m_profile;
    QString m_folder;
    BenchReport m_report;
};
