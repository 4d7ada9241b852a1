#include "questionparser.h"

#include "fileimportlog.h"

#include <QVariantMap>

using VelkaroImport::lcFileImport;

namespace QuestionParser {

namespace {
QVariantMap pair(const QString &question, const QString &answer)
{
    return QVariantMap{{QStringLiteral("question"), question}, {QStringLiteral("answer"), answer}};
}
} // namespace

QVariantList parse(const QString &text, const QString &questionMarker, const QString &answerMarker,
                   bool singleQuestion)
{
    if (text.isEmpty()) {
        qCDebug(lcFileImport) << "No question found - empty text!";
        return {};
    }
    if (singleQuestion) {
        const QString label = text.size() <= labelLength ? text : text.left(labelLength) + QStringLiteral("...");
        return {pair(label, text)};
    }
    if (questionMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Question marker is empty!";
        return {};
    }
    if (answerMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Answer marker is empty!";
        return {};
    }

    int q = text.indexOf(questionMarker);
    if (q < 0) {
        qCDebug(lcFileImport) << "No question found!";
        return {};
    }
    int a = text.indexOf(answerMarker, q + questionMarker.size());
    if (a < 0) {
        qCDebug(lcFileImport) << "No answer found!";
        return {};
    }

    QVariantList pairs;
    while (q >= 0) {
        const int questionStart = q + questionMarker.size();
        const QString question = text.mid(questionStart, a - questionStart).trimmed();
        const int answerStart = a + answerMarker.size();
        const int next = text.indexOf(questionMarker, answerStart);
        const QString answer = text.mid(answerStart, next < 0 ? -1 : next - answerStart).trimmed();
        if (question.isEmpty())
            qCDebug(lcFileImport) << "Empty question!";
        else
            pairs.append(pair(question, answer));
        if (next >= 0) {
            a = text.indexOf(answerMarker, next + questionMarker.size());
            if (a < 0)
                break;
        }
        q = next;
    }
    return pairs;
}

} // namespace QuestionParser
