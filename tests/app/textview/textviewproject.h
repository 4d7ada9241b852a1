#pragma once

#include "spanprojectfixture.h"

#include <QString>

class QUndoCommand;

// A project file opened as the store's project (see SpanProjectFixture) whose answer of
// source 1 to question 1 holds the given text; zelbi 1 is yellow, 2 blue, 3 green.
class TextViewProject
{
public:
    explicit TextViewProject(const QString &answer);
    ~TextViewProject();
    bool isReady() const { return m_ready; }
    ReachableUndoManager *manager() const { return m_fixture.manager(); }

    // Written as the program writes, without signals.
    static bool storeHighlight(int highlightId, int zelbiId, int start, int end);
    static QString storedAnswer();
    // The last step on the manager's stack: its command, or the step of a macro.
    static const QUndoCommand *lastStep(UndoManager *manager);

private:
    SpanProjectFixture m_fixture;
    bool m_ready = false;
};
