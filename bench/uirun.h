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
// dragging text onto a circle, release to the highlight shown, and Ctrl+Z to it gone.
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
    bool measureCoding(AutomationClient &client);
    bool fail(const QString &what);

    BZXFile *m_store;
    BenchProfile m_profile;
    QString m_folder;
    QString m_program;
    QString m_project;
    int m_topLevelZelbis = 0;
    double m_storeOpenMs = 0;
    BenchReport m_report;
};
