#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class Project;

// Where a highlight or memo of a folded source lies in the master source's text, in the
// master's question ids.
struct SpanPlace
{
    int questionId = 0;
    int start = 0;
    int length = 0;
};

// Folds one further project into the master of a merge. Every record of the further
// project either maps onto the master's record it matches or is appended under a fresh
// id; the maps below say which, per table, and every reference a copied record holds is
// rewritten through them. The further project itself is only read: no record of either
// project is moved to make room for another, so a record mapped once stays mapped.
class ProjectFold
{
public:
    ProjectFold(Project &master, Project &other);

    // The twelve steps, in the order in which each one's references are already mapped.
    void run();

    // From the further project's ids to the master's.
    const QHash<int, int> &sourceMap() const { return m_sources; }
    const QHash<int, int> &questionMap() const { return m_questions; }
    const QHash<int, int> &zelbiMap() const { return m_zelbis; }
    const QHash<int, int> &groupMap() const { return m_groups; }

private:
    void foldSources();
    void foldMetadataKeys();
    void foldMetadataValues();
    void foldMetadataLinks();
    void foldQuestions();
    void foldAnswers();
    void foldZelbis();
    void foldHighlights();
    void foldMemos();
    void foldGroups();
    void foldZelbiGroups();
    void foldShortcutKeys();

    // Whether the master's source keeps the place of the further source, judged by both
    // sources' own answer texts.
    bool masterSourcePreferred(int otherSourceId, int masterSourceId);
    // Finds, for every highlight and memo of the further source, the words it covers in the
    // master source's text; false (and nothing noted) when some cannot be found there.
    bool placeOnMasterSource(int otherSourceId, int masterSourceId);
    // Cuts the parent of any appended zelbi that would make it its own ancestor.
    void breakParentLoops(const QList<int> &appended);

    Project &m_master;
    Project &m_other;
    QHash<int, int> m_sources;
    QSet<int> m_sourcesFolded;
    QHash<int, int> m_metadataKeys;
    QHash<int, int> m_metadataValues;
    QHash<int, int> m_metadataLinks;
    QHash<int, int> m_questions;
    QHash<int, int> m_answers;
    QHash<int, int> m_zelbis;
    QHash<int, int> m_highlights;
    QHash<int, SpanPlace> m_highlightPlaces;
    QHash<int, SpanPlace> m_memoPlaces;
    QHash<int, int> m_memos;
    QHash<int, int> m_groups;
    QHash<int, int> m_zelbiGroups;
    QHash<QString, QString> m_shortcutKeys;
};
