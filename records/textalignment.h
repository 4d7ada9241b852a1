#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// Which characters of one text are still there, in order, in another: the runs the two
// texts share, found by a shortest edit script over characters (Myers' algorithm in its
// linear-space form, after the common beginning and end are set aside). Positions are
// UTF-16 offsets, as highlights and memos count them.
//
// A script longer than maxEdits characters (removed plus added) is not looked for: the
// alignment is then incomplete and maps nothing, so a caller never moves a span by a guess.
class TextAlignment
{
public:
    // A run of equal characters: before.mid(before, length) == after.mid(after, length).
    struct Run
    {
        int before = 0;
        int after = 0;
        int length = 0;
    };

    TextAlignment(const QString &before, const QString &after, int maxEdits = -1);

    bool isComplete() const { return m_complete; }
    // Ascending in both texts, none empty, no two adjacent in both.
    const QVector<Run> &runs() const { return m_runs; }

    // Where the characters [start, end) of the first text stand in the second when all of
    // them are kept, next to each other and with nothing put between them; (-1, -1)
    // otherwise. An empty span maps when its place does.
    QPair<int, int> keptSpan(int start, int end) const;

    // Where the span lies after the edits, by the rule a coded span follows while its text
    // is edited: text put at its edges stays outside, text put inside joins it, removed
    // text leaves it; each end that lay in removed text lands at the edge of what replaced
    // it. The result may be empty, when all of its text was removed.
    QPair<int, int> followedSpan(int start, int end) const;

private:
    void align(int beforeStart, int beforeEnd, int afterStart, int afterEnd);
    // The middle of a shortest script between the two ranges, or false when none is found
    // within the budget.
    bool middle(int beforeStart, int beforeEnd, int afterStart, int afterEnd, int *x, int *y);
    void addRun(int before, int after, int length);
    // The run holding the first-text position (start of it included, end excluded), or -1.
    int runAt(int position) const;

    QString m_before;
    QString m_after;
    QVector<Run> m_runs;
    int m_budget;
    bool m_complete = true;
};
