#pragma once

#include "highlight.h"
#include "memo.h"
#include "testdatabase.h"

#include <QString>

class QQuickTextEdit;

// A project with the full file format, opened as the store's project, holding two
// sources, two questions, answers of (1, 1), (1, 2) and (2, 1) with the same text of
// ten lines "line 0" to "line 9" (7 characters each with its line break), and two
// zelbis (1 red, 2 blue).
class AnswerProjectFixture
{
public:
    AnswerProjectFixture();
    ~AnswerProjectFixture();
    bool isReady() const { return m_ready; }
    TestDatabase &file() { return m_file; }

    // Waits until no worker uses the project any more, as closing it requires.
    static void waitForWorkers();

    static QString answerText();
    // A text view showing the answer text, as the source panel shows it.
    static QQuickTextEdit *makeView(bool readOnly);

private:
    TestDatabase m_file;
    bool m_ready = false;
};

// Records ready to be saved through the store.
Highlight makeHighlight(int highlightId, int zelbiId, int sourceId, int questionId, int start, int length);
Memo makeMemo(int memoId, int sourceId, int questionId, int start, int length);
