#pragma once

#include <QString>
#include <QTemporaryDir>

// The project the QML tests work on: two sources answering one question, three zelbis
// ("Trust" and "Doubt" at the top, "Hope" a child of "Trust"), three highlights and two
// memos. It is written once through the project store, as the program writes, and
// closed; each test opens a fresh copy of it, so no test sees another's edits.
class FixtureProject
{
public:
    static constexpr int firstSourceId = 1;
    static constexpr int secondSourceId = 2;
    static constexpr int questionId = 1;
    static constexpr int trustZelbiId = 1;
    static constexpr int doubtZelbiId = 2;
    static constexpr int hopeZelbiId = 3;

    FixtureProject();
    bool isReady() const { return m_ready; }

    // A new copy of the project file in the fixture's folder, not opened.
    QString copy();
    // Closes whatever project is open and opens a new copy; its path, or empty on failure.
    QString openFreshCopy();
    QString folder() const { return m_dir.path(); }

private:
    bool write();
    static bool waitUntilLoaded(const bool &opened);

    QTemporaryDir m_dir;
    QString m_pristinePath;
    int m_copies = 0;
    bool m_ready = false;
};
