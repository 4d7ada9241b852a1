#include "searchproject.h"

#include "answertext.h"
#include "bzxfile.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"
#include "sourcesearch.h"

namespace {
QString sqlText(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString highlightRows(const Codings &highlights)
{
    QStringList rows;
    for (const Coding &coding : highlights) {
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, 'ann', 100)")
                        .arg(rows.size() + 1)
                        .arg(coding.zelbiId)
                        .arg(coding.sourceId)
                        .arg(coding.questionId)
                        .arg(coding.start)
                        .arg(coding.length);
    }
    if (rows.isEmpty())
        return QString();
    return QStringLiteral(";\nINSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length,"
                          " author, timestamp) VALUES ")
            + rows.join(QStringLiteral(", "));
}
} // namespace

QString SearchProject::stored(const QString &text)
{
    return QuestionAnswer::bodyPrefix() + text + QStringLiteral("\n</body>");
}

bool SearchProject::open(const QList<QStringList> &answers, const Codings &highlights, const QString &moreSql)
{
    QStringList answerRows;
    int answerId = 0;
    for (const QStringList &answer : answers) {
        answerRows << QStringLiteral("(%1, %2, %3, %4)")
                              .arg(++answerId)
                              .arg(answer.at(0), answer.at(1), sqlText(answer.at(2)));
    }
    QString sql = QStringLiteral(
            "INSERT INTO tbl_source (sourceId, title, author, timestamp) VALUES (1, 'S1', 'ann', 100),"
            " (2, 'S2', 'bob', 100), (3, 'S3', 'ann', 100);\n"
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, timestamp) VALUES"
            " (1, -1, '#ff0000', 'A', 100), (2, -1, '#00ff00', 'B', 100)");
    if (!answerRows.isEmpty()) {
        sql += QStringLiteral(";\nINSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) VALUES ")
                + answerRows.join(QStringLiteral(", "));
    }
    sql += highlightRows(highlights);
    if (!moreSql.isEmpty())
        sql += QStringLiteral(";\n") + moreSql;
    return m_project.isReady() && m_project.exec(sql) && m_project.loadModels();
}

QStringList SearchProject::describe(const QVariantList &results)
{
    QStringList texts;
    for (const QVariant &value : results) {
        const QuestionAnswer result = value.value<QuestionAnswer>();
        // A quote of a text stored in the plain form begins with that form's prefix.
        const QString quote = result.isPlainText() ? result.answer().mid(QuestionAnswer::plainTextPrefix().size())
                                                   : result.answer();
        QString unmarked = quote;
        unmarked.remove(Search::AnswerText::markOpening()).remove(Search::AnswerText::markClosing());
        QString shown = quote;
        shown.replace(Search::AnswerText::markOpening(), QStringLiteral("["))
                .replace(Search::AnswerText::markClosing(), QStringLiteral("]"));
        const QString whole = BZXFile::instance()
                                      ->questionAnswerMainModelAccess()
                                      ->answer(result.sourceId(), result.questionId())
                                      .answer();
        const QString &wholePrefix = result.isPlainText() ? QuestionAnswer::plainTextPrefix() : QuestionAnswer::bodyPrefix();
        const int prefix = whole.startsWith(wholePrefix) ? wholePrefix.size() : 0;
        texts << QStringLiteral("s%1q%2@%3 %4%5")
                         .arg(result.sourceId())
                         .arg(result.questionId())
                         .arg(result.offset() - prefix)
                         .arg(shown,
                              whole.mid(result.offset(), unmarked.size()) == unmarked
                                      ? QString()
                                      : QStringLiteral(" (not the stored text)"));
    }
    return texts;
}

SearchOutcome runSearch(const Search::SearchArgs &args)
{
    SearchOutcome outcome;
    Search::SourceSearch search(BZXFile::instance());
    QObject::connect(&search, &Search::SourceSearch::searchStarted,
                     [&outcome] { outcome.signalOrder << QStringLiteral("started"); });
    QObject::connect(&search, &Search::SourceSearch::searchResultsAvailable, [&outcome](const QVariantList &results) {
        outcome.signalOrder << QStringLiteral("results");
        outcome.results = results;
    });
    QObject::connect(&search, &Search::SourceSearch::searchFinished,
                     [&outcome] { outcome.signalOrder << QStringLiteral("finished"); });
    search.search(args);
    return outcome;
}
