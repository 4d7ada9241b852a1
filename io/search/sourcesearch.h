#pragma once

#include "searchargs.h"

#include "highlight.h"
#include "questionanswer.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class BZXFile;
class Source;

namespace Search {

class SearchCriteria;

// The text search: finds a term in the answers of every source or of one, with the
// options and criteria of the search panel, and hands back short excerpts with the hits
// marked. Searches started with startSearch run on the global thread pool one at a time,
// each with its own state; one started later replaces those before it, which stop where
// they are and are never heard of again. The signals of a started search come on this
// object's thread, in the order searchStarted, searchResultsAvailable, searchFinished,
// each only while no later search has been started, so that what arrives is always the
// latest search's. search() runs on the calling thread and signals there.
class SourceSearch : public QObject
{
    Q_OBJECT

public:
    // Characters between two hits up to which they share one excerpt.
    static constexpr int mergeDistance = 40;

    explicit SourceSearch(BZXFile *file, QObject *parent = nullptr);
    // Waits for the searches already started.
    ~SourceSearch() override;

    // Starts a search on the global thread pool and returns at once.
    void startSearch(const QString &term, int sourceId, bool wholeWords, bool alternativeEndings,
                     bool searchCodedTextOnly, const QStringList &synonyms, const QVariantList &queryCriteria,
                     bool isAndOperator);
    // The whole search on the calling thread; deletes args.
    void runSearch(SearchArgs *args);
    // The whole search on the calling thread.
    void search(const SearchArgs &args);

    // The answer's text span [start, start + length) with the last search's term marked;
    // the empty record for a span outside the answer.
    QuestionAnswer extendedResult(int sourceId, int questionId, int start, int length) const;

    // The thesaurus look-up on the "synonyms" connection (see SynonymsDatabase).
    static QVariantList synonyms(const QString &word);

signals:
    void searchStarted();
    void searchResultsAvailable(const QVariantList &results);
    void searchFinished();

private:
    // Keyed by source and question.
    static QHash<QPair<int, int>, QList<Highlight>> highlightsOfEveryAnswer();
    QList<Source> candidates(const SearchArgs &args, const SearchCriteria &criteria) const;
    // Stops early, with what it has, once replaced() says so.
    QVariantList collect(const SearchArgs &args, const QRegularExpression &context, const QRegularExpression &term,
                         const std::function<bool()> &replaced) const;
    void setLastTermPattern(const QString &pattern);
    // The search of that turn on a worker; its signals are sent to this object's thread.
    void searchInTurn(const SearchArgs &args, quint64 turn);
    bool isLatest(quint64 turn) const { return m_latestTurn.load() == turn; }

    BZXFile *m_file = nullptr;

    // Turns: each started search waits until every earlier one has finished.
    mutable QMutex m_turnMutex;
    QWaitCondition m_turnDone;
    quint64 m_issuedTurns = 0;
    quint64 m_finishedTurns = 0;
    // Set by startSearch, on this object's thread.
    std::atomic<quint64> m_latestTurn{0};

    mutable QMutex m_patternMutex;
    QString m_lastTermPattern;
};

} // namespace Search
