#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

#include <functional>

class AutomationClient;
class BZXFile;

// The real program on a virtual screen, driven through its automation socket as a user
// drives it: process start to a usable open dialog, "Open Selected" to the main screen
// showing the project (every top-level circle, and the first source's text where the
// program shows sources), beside the store's own open of the same file; then coding by
// dragging text onto a circle, release to the highlight shown, and Ctrl+Z to it gone; then
// a report from its request until the viewer shows it.
class UiRun
{
public:
    UiRun(BZXFile *store, const BenchProfile &profile, const QString &workFolder, const QString &program);

    // False when a step failed; the numbers printed until then stand.
    bool run();

private:
    // Runs the program once: its start is measured, then `then` acts on it. The program is
    // closed as a user closes it.
    bool startProgram(const QString &name, const std::function<bool(AutomationClient &)> &then);
    bool openOther(AutomationClient &client);
    bool openSelected(AutomationClient &client);
    // Coding and Ctrl+Z on the text shown, reported under the prefix ("ui" for the profile's
    // first source), against the target at the 99th percentile.
    bool measureCoding(AutomationClient &client, const QString &prefix = QStringLiteral("ui"),
                       double targetMs = 100.0);
    // The long profile: each of its sources chosen in the sources list as a user does, until
    // its text (or the notice that stands for it) is shown; how long the window left input
    // unanswered meanwhile, the program's peak memory with it shown against the short
    // source's, coding and Ctrl+Z on it, and scrolling to its end; an edited source is typed
    // into in the answer editor instead.
    bool measureLongSources(AutomationClient &client);
    // "Create Report" from the Export menu until the report viewer shows the loaded report.
    bool measureReport(AutomationClient &client);
    bool chooseSource(AutomationClient &client, const QString &title);
    // The shown source's text opened in the answer editor and typed into, key after key:
    // each key to the first frame that shows it.
    bool measureAnswerEditor(AutomationClient &client, const QString &prefix);
    // Wheel turns over the source panel until its end is shown.
    bool measureScrollToEnd(AutomationClient &client, const QString &prefix);
    bool fail(const QString &what);

    BZXFile *m_store;
    qint64 m_programPid = 0;
    QList<int> m_sourceIds;
    BenchProfile m_profile;
    QString m_folder;
    QString m_program;
    QString m_project;
    int m_topLevelZelbis = 0;
    double m_storeOpenMs = 0;
    // The store writing the same project's report data and page copies, not shown.
    double m_storeReportMs = 0;
    BenchReport m_report;
};
