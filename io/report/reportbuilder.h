#pragma once

#include "questionanswer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class BZXFile;

// Builds the quote, summary and memo arrays of a report from the open project. One builder
// serves one report: it reads each source's highlights, each zelbi's matching highlights
// and each source's text length once, however many arrays it builds from them.
class ReportBuilder
{
public:
    ReportBuilder(BZXFile *file, const QVariantList &criteria);

    // One element per zelbi that has quotes: zelbiId and quotes.
    QJsonArray textSortedByCode();
    // One element per source: sourceId and quotes (each with its zelbiId).
    QJsonArray textSortedBySource();
    // One element per question: questionId, question and quotes (each with its zelbiId).
    QJsonArray textSortedByQuestion();
    // The JSON text of those three, as toJson writes it, with each quote written once
    // however many of them quote it.
    QByteArray textSortedByCodeJson();
    QByteArray textSortedBySourceJson();
    QByteArray textSortedByQuestionJson();
    // One element per zelbi, with one "interviews" entry per source; zeros where nothing matches.
    QJsonArray textSortedByCodeSummary();
    // Its JSON text, as toJson writes it.
    QByteArray textSortedByCodeSummaryJson();
    // One element per source: sourceId and memos.
    QJsonArray memosSortedBySource();

    int sourceTextLength(int sourceId);
    int projectTextLength();
    // Number of highlights of the source, whatever the criteria.
    int highlightsCount(int sourceId);

    // The indented JSON text of an array, as data.js holds it.
    static QByteArray toJson(const QJsonArray &array);

private:
    using Grouped = QHash<int, QList<QVariantMap>>;
    // What an array holds for a highlight's quote.
    using QuoteValue = std::function<QJsonValue(const QVariantMap &highlight, bool withZelbi)>;
    using QuotesArray = QJsonArray (ReportBuilder::*)(const QuoteValue &);

    // What the summary holds for a zelbi's figures in one source.
    using InterviewValue = std::function<QJsonValue(int sourceId, int occurrences, double percentage)>;
    QJsonArray textSortedByCodeSummary(const InterviewValue &interview);
    static QJsonValue interviewEntry(int sourceId, int occurrences, double percentage);
    // The JSON text with each number that stands alone on a line (an array element) replaced
    // by that text of texts, each a JSON document's text without its last line feed,
    // indented where it is put.
    static QByteArray spliced(const QByteArray &json, const QVector<QByteArray> &texts);
    // The quote entries themselves.
    QuoteValue quoteEntries();
    QJsonArray textSortedByCode(const QuoteValue &quote);
    QJsonArray textSortedBySource(const QuoteValue &quote);
    QJsonArray textSortedByQuestion(const QuoteValue &quote);
    // The array's JSON text with each quote's text put in where the array holds its number.
    QByteArray quotesJson(QuotesArray array);
    // The indented JSON text of a quote entry, as a document of its own, without the last
    // line feed.
    QByteArray quoteText(const QVariantMap &highlight, bool withZelbi);

    // Highlight maps of the source (all of them) by zelbi, and of the zelbi (those matching
    // the criteria, and of that zelbi) by source; each list in the store's order.
    const Grouped &sourceHighlightsByZelbi(int sourceId);
    const Grouped &zelbiHighlightsBySource(int zelbiId);
    // The matching highlights of the zelbi, in the store's order.
    const QList<QVariantMap> &zelbiHighlights(int zelbiId);
    // The candidates of a zelbi and source: the source's highlights without criteria,
    // else the zelbi's matching ones; only those of this zelbi and source.
    QList<QVariantMap> quotedHighlights(int zelbiId, int sourceId);
    QJsonObject quoteEntry(const QVariantMap &highlight, bool withZelbi);
    // The source's answers, read once.
    const QList<QuestionAnswer> &answersOf(int sourceId);
    // The excerpt of the answer that a highlight or memo covers (text positions), as a JSON
    // object with the answer's fields; cut as the store cuts a partial answer.
    QJsonObject excerpt(int sourceId, int questionId, int start, int length);
    // The time as the page reads it: local, without a zone and without milliseconds.
    QString isoTime(const QDateTime &time);

    BZXFile *m_file;
    QVariantList m_criteria;
    QVariantList m_zelbiIds;
    QVariantList m_sourceIds;
    QHash<int, Grouped> m_sourceHighlights;
    QHash<int, QVariantList> m_sourceHighlightLists;
    // Quote entries (without zelbiId) by highlight id: each highlight is quoted by code,
    // by source and by question, but its excerpt is cut once.
    QHash<int, QJsonObject> m_quotes;
    // Their JSON text, by highlight id, and the zelbiId member's line by zelbi id.
    QHash<int, QByteArray> m_quoteTexts;
    QHash<int, QByteArray> m_zelbiMembers;
    QHash<int, QList<QVariantMap>> m_zelbiHighlights;
    QHash<int, Grouped> m_zelbiHighlightsBySource;
    QHash<int, int> m_sourceLengths;
    QHash<int, QList<QuestionAnswer>> m_answers;
    QHash<qint64, QString> m_isoTimes;
    int m_projectLength = -1;
};
