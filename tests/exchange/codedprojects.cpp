#include "codedprojects.h"

#include "answermarkuploader.h"
#include "projectfiles.h"
#include "questionanswer.h"

namespace CodedProjects {

bool create(ProjectFiles &files, const QString &name, const QStringList &answers, const QStringList &codings,
            bool singleQuestion)
{
    if (!files.create(name, singleQuestion)
        || !files.exec(name, QStringLiteral("INSERT INTO tbl_source (sourceId, title, icon, author, timestamp)"
                                            " VALUES (1, 'Talk', 'doc', 'cy', 10)")))
        return false;
    for (int i = 0; i < answers.size(); ++i) {
        const int id = i + 1;
        if (!files.exec(name, QStringLiteral("INSERT INTO tbl_question (questionId, question, questionOrder)"
                                             " VALUES (%1, 'Q%1', %1)").arg(id))
            || !files.exec(name,
                           QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author,"
                                          " answer, timestamp) VALUES (%1, %1, 1, 'cy', ?, 50)").arg(id),
                           {QuestionAnswer::bodyPrefix() + answers.at(i) + QStringLiteral("\n</body>")}))
            return false;
    }
    int id = 0;
    for (const QString &coding : codings) {
        const QStringList parts = coding.split(QLatin1Char('|'));
        const QString question = parts.value(4, QStringLiteral("1"));
        ++id;
        bool written = false;
        if (parts.at(0) == QLatin1String("highlight")) {
            written = files.exec(name,
                                 QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description,"
                                                " timestamp, author, x, y) VALUES (%1, -1, '#0000ff', ?, '', 20, 'cy', 1, 1)")
                                         .arg(id),
                                 {parts.at(1)})
                      && files.exec(name, QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId,"
                                                         " questionId, start, length, author, timestamp)"
                                                         " VALUES (%1, %1, 1, %4, %2, %3, 'cy', 30)")
                                                  .arg(id)
                                                  .arg(parts.at(2), parts.at(3), question));
        } else {
            written = files.exec(name,
                                 QStringLiteral("INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length,"
                                                " author, timestamp) VALUES (%1, 1, %4, ?, %2, %3, 'cy', 40)")
                                         .arg(id)
                                         .arg(parts.at(2), parts.at(3), question),
                                 {parts.at(1)});
        }
        if (!written)
            return false;
    }
    return true;
}

CoveredText::Spans covered(const ProjectFiles &files, const QString &name)
{
    CoveredText::Spans spans;
    const auto rows = files.rows(name, QStringLiteral(
            "SELECT 'highlight ' || z.title AS owner, a.answer AS answer, h.start AS start, h.length AS length"
            " FROM tbl_highlight h JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId JOIN tbl_question_answer a"
            " ON a.sourceId = h.sourceId AND a.questionId = h.questionId"
            " UNION ALL SELECT 'memo ' || m.content, a.answer, m.start, m.length FROM tbl_memo m"
            " JOIN tbl_question_answer a ON a.sourceId = m.sourceId AND a.questionId = m.questionId"));
    for (const QVariantMap &row : rows) {
        spans.append({row.value(QStringLiteral("owner")).toString(),
                      CoveredText::slice(AnswerMarkupLoader::shownText(row.value(QStringLiteral("answer")).toString()),
                                         row.value(QStringLiteral("start")).toInt(),
                                         row.value(QStringLiteral("length")).toInt())});
    }
    return spans;
}

QStringList codings(const QString &kind, const QString &prefix, const QList<CodedTextGenerator::Span> &spans, int answer)
{
    QStringList result;
    for (int i = 0; i < spans.size(); ++i) {
        result.append(QStringLiteral("%1|%2 %3|%4|%5|%6")
                              .arg(kind, prefix)
                              .arg(i)
                              .arg(spans.at(i).start)
                              .arg(spans.at(i).length)
                              .arg(answer));
    }
    return result;
}

} // namespace CodedProjects
