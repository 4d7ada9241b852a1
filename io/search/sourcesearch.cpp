/*
 * Runs a term search over the project's answers. TermPattern builds the term and context
 * expressions. collect keeps the sources that pass the author and property criteria, then looks
 * either in each answer's whole text or only in the coded segments that CodedSegments gives, and
 * turns each ContextHits span into a marked excerpt. startSearch numbers every request as a turn:
 * a worker waits until all earlier turns have finished, searches only if its turn is still the
 * latest, then counts itself finished and wakes the others, which the destructor also waits for.
 * The last term pattern is kept under its own mutex for extendedResult.
 */
#include "sourcesearch.h"

#include "answertext.h"
#include "codedsegments.h"
#include "contexthits.h"
#include "searchcriteria.h"
#include "synonymsdatabase.h"
#include "termpattern.h"

#include "bzxfile.h"
#include "highlight.h"
#include "question.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "source.h"

#include <QHash>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>
#include <QThreadPool>

namespace Search {

SourceSearch::SourceSearch(BZXFile *file, QObject *parent) : QObject(parent), m_file(file) {}

SourceSearch::~SourceSearch()
{
    QMutexLocker locker(&m_turnMutex);
    // Workers capture this, so the object must not go away while any turn is still queued or
    // running.
    while (m_finishedTurns != m_issuedTurns)
        m_turnDone.wait(&m_turnMutex);
}

void SourceSearch::startSearch(const QString &term, int sourceId, bool wholeWords, bool alternativeEndings,
                               bool searchCodedTextOnly, const QStringList &synonyms,
                               const QVariantList &queryCriteria, bool isAndOperator)
{
    SearchArgs args;
    args.term = term;
    args.sourceId = sourceId;
    args.flags = (wholeWords ? WholeWords : 0) | (searchCodedTextOnly ? SearchCodedTextOnly : 0)
            | (alternativeEndings ? AlternativeEndings : 0);
    args.synonyms = synonyms;
    args.queryCriteria = queryCriteria;
    args.isAndOperator = isAndOperator;

    quint64 turn = 0;
    {
        QMutexLocker locker(&m_turnMutex);
        turn = m_issuedTurns++;
    }
    m_latestTurn.store(turn);
    QThreadPool::globalInstance()->start([this, args, turn] {
        {
            QMutexLocker locker(&m_turnMutex);
            // Turn n waits until turns 0 to n-1 have finished. With three quick starts, turn 2
            // waits for turns 0 and 1, which skip or cut short their searches once replaced.
            while (m_finishedTurns != turn)
                m_turnDone.wait(&m_turnMutex);
        }
        // One replaced before its turn came does nothing at all.
        if (isLatest(turn))
            searchInTurn(args, turn);
        // Woken under the lock: once it is released, the destructor may already be done.
        QMutexLocker locker(&m_turnMutex);
        // Counted even when the search was skipped; otherwise every later turn would wait forever.
        ++m_finishedTurns;
        m_turnDone.wakeAll();
    });
}

void SourceSearch::runSearch(SearchArgs *args)
{
    // A null args is ignored; otherwise args is owned here and deleted after the search.
    if (!args)
        return;
    search(*args);
    delete args;
}

void SourceSearch::search(const SearchArgs &args)
{
    const TermPattern pattern(args.term, args.flags, args.synonyms);
    setLastTermPattern(pattern.termPattern());
    emit searchStarted();
    QVariantList results;
    // Nothing replaces a direct search, so replaced() is always false. An empty pattern still
    // sends all three signals, with no results.
    if (!pattern.isEmpty())
        results = collect(args, TermPattern::expression(pattern.contextPattern()),
                          TermPattern::expression(pattern.termPattern()), [] { return false; });
    emit searchResultsAvailable(results);
    emit searchFinished();
}

void SourceSearch::searchInTurn(const SearchArgs &args, quint64 turn)
{
    // Whether the search is still the latest is asked again on this object's thread when
    // each signal arrives there: a search started after the worker's last look, but before
    // its results were delivered, must not find them shown as its own.
    const TermPattern pattern(args.term, args.flags, args.synonyms);
    // Captured by value, because the queued call may run after this function has returned.
    const QString termPattern = pattern.termPattern();
    QMetaObject::invokeMethod(
            this,
            [this, turn, termPattern] {
                if (!isLatest(turn))
                    return;
                setLastTermPattern(termPattern);
                emit searchStarted();
            },
            Qt::QueuedConnection);
    QVariantList results;
    // The replaced test lets collect stop between sources once a newer search starts.
    if (!pattern.isEmpty())
        results = collect(args, TermPattern::expression(pattern.contextPattern()),
                          TermPattern::expression(pattern.termPattern()), [this, turn] { return !isLatest(turn); });
    // The results of a search replaced while collecting are dropped, and that search sends no
    // searchFinished.
    if (!isLatest(turn))
        return;
    QMetaObject::invokeMethod(
            this,
            [this, turn, results] {
                if (!isLatest(turn))
                    return;
                emit searchResultsAvailable(results);
                emit searchFinished();
            },
            Qt::QueuedConnection);
}

void SourceSearch::setLastTermPattern(const QString &pattern)
{
    QMutexLocker locker(&m_patternMutex);
    m_lastTermPattern = pattern;
}

QuestionAnswer SourceSearch::extendedResult(int sourceId, int questionId, int start, int length) const
{
    QString termPattern;
    {
        QMutexLocker locker(&m_patternMutex);
        // Copied under the lock, so a search on a worker can change the pattern meanwhile.
        termPattern = m_lastTermPattern;
    }
    QuestionAnswerModelAccess *answers = m_file ? m_file->questionAnswerMainModelAccess() : nullptr;
    // A negative start, a length of zero or less, or a file without the answer model gives the
    // empty record.
    if (!answers || start < 0 || length <= 0)
        return QuestionAnswer();
    const QuestionAnswer whole = answers->answer(sourceId, questionId);
    if (!whole.isValid())
        return QuestionAnswer();
    const AnswerText text(whole);
    if (start >= text.plain().size())
        return QuestionAnswer();
    // Clipped before adding: a huge length must not wrap around.
    const int end = length > text.plain().size() - start ? text.plain().size() : start + length;
    // Clipping example: with 100 characters, start 90 and length 50, 50 > 10, so the span ends at
    // 100.
    return text.markedExcerpt(start, end,
                              termPattern.isEmpty() ? QRegularExpression() : TermPattern::expression(termPattern));
}

QVariantList SourceSearch::synonyms(const QString &word)
{
    return SynonymsDatabase::synonyms(word);
}

QHash<QPair<int, int>, QList<Highlight>> SourceSearch::highlightsOfEveryAnswer()
{
    // One read of the table rather than one per answer through the highlight view, which
    // cuts each highlight's quote out of its whole answer: on a large project those reads
    // took longer than the search itself.
    QHash<QPair<int, int>, QList<Highlight>> highlights;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    // The inner join leaves out highlights whose zelbi has no row in tbl_zelbi.
    if (!query.exec(QStringLiteral("SELECT t1.*, t2.color FROM tbl_highlight t1"
                                   " INNER JOIN tbl_zelbi t2 ON t1.zelbiId = t2.zelbiId"))) {
        qWarning() << Q_FUNC_INFO << query.lastError().text();
        // On a failed query the hash is empty, so a coded-text search finds no segments and
        // returns nothing.
        return highlights;
    }
    const QString queryId = QStringLiteral("SourceSearch::highlightsOfEveryAnswer");
    while (query.next()) {
        const Highlight highlight(query.record(), queryId);
        if (highlight.isValid())
            highlights[qMakePair(highlight.sourceId(), highlight.questionId())].append(highlight);
    }
    return highlights;
}

QList<Source> SourceSearch::candidates(const SearchArgs &args, const SearchCriteria &criteria) const
{
    if (!m_file || criteria.excludesEverySource())
        return {};
    QList<Source> sources;
    // A given source is taken even if it is invalid; the isValid test below drops it.
    if (args.sourceId > 0)
        sources.append(m_file->source(args.sourceId));
    else if (m_file->sourceModelAccess())
        sources = m_file->sourceModelAccess()->records();

    const SourceMetadataModelAccess *metadata = m_file->sourceMetadataModelAccess();
    QList<Source> passing;
    for (const Source &source : qAsConst(sources)) {
        if (source.isValid() && criteria.authorPasses(source) && criteria.propertiesPass(source.sourceId(), metadata))
            passing.append(source);
    }
    return passing;
}

QVariantList SourceSearch::collect(const SearchArgs &args, const QRegularExpression &context,
                                   const QRegularExpression &term, const std::function<bool()> &replaced) const
{
    const SearchCriteria criteria(args.queryCriteria, args.isAndOperator);
    const QList<Source> sources = candidates(args, criteria);
    // Any zelbi criterion forces a coded-text search, even without the flag.
    const bool codedOnly = (args.flags & SearchCodedTextOnly) || !criteria.zelbiCriteria().isEmpty();

    QVariantList results;
    const auto searchIn = [&results, &context, &term](const AnswerText &text, const TextRange &range) {
        for (const TextRange &hit : ContextHits::find(text.plain(), range, context, term, mergeDistance)) {
            const QuestionAnswer excerpt = text.markedExcerpt(hit.start, hit.end(), term);
            // A hit whose excerpt comes back invalid adds nothing.
            if (excerpt.isValid())
                results.append(QVariant::fromValue(excerpt));
        }
    };
    const QuestionAnswerModelAccess *answers = m_file->questionAnswerMainModelAccess();
    if (sources.isEmpty() || !answers)
        return results;
    if (!codedOnly) {
        // The answers the project holds in memory, in key order, read once.
        QHash<int, QList<QuestionAnswer>> answersBySource;
        for (const QuestionAnswer &answer : answers->records())
            answersBySource[answer.sourceId()].append(answer);
        for (const Source &source : sources) {
            // Checked once per source, so a replaced search finishes the current source before it
            // stops.
            if (replaced())
                return results;
            for (const QuestionAnswer &answer : answersBySource.value(source.sourceId())) {
                if (answer.answer().isEmpty())
                    continue;
                const AnswerText text(answer);
                searchIn(text, {0, text.plain().size()});
            }
        }
        return results;
    }

    const QHash<QPair<int, int>, QList<Highlight>> highlightsByAnswer = highlightsOfEveryAnswer();
    const QList<Question> questions = Question::findAll();
    for (const Source &source : sources) {
        if (replaced())
            return results;
        for (const Question &question : questions) {
            const QList<Highlight> highlights =
                    highlightsByAnswer.value(qMakePair(source.sourceId(), question.questionId()));
            // Under every-of, all criteria must hold for each highlight; otherwise any one is
            // enough. With no zelbi criteria, both return the spans of every highlight, so the
            // search covers all coded text.
            const QList<TextRange> segments = args.isAndOperator
                    ? CodedSegments::everyCriterion(highlights, criteria.zelbiCriteria())
                    : CodedSegments::anyCriterion(highlights, criteria.zelbiCriteria());
            // Segments are found before the answer is read, so answers without fitting coded text
            // are never fetched.
            if (segments.isEmpty())
                continue;
            const QuestionAnswer answer = answers->answer(source.sourceId(), question.questionId());
            if (!answer.isValid() || answer.answer().isEmpty())
                continue;
            const AnswerText text(answer);
            for (const TextRange &segment : segments)
                searchIn(text, segment);
        }
    }
    return results;
}

} // namespace Search
