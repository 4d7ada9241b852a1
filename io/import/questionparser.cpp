#include "questionparser.h"

#include "answermarkup.h"
#include "fileimportlog.h"
#include "questionanswer.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

using VelkaroImport::lcFileImport;

namespace QuestionParser {

namespace {
QVariantMap pair(const QString &question, const QString &answer)
{
    return QVariantMap{{QStringLiteral("question"), question}, {QStringLiteral("answer"), answer}};
}

const QRegularExpression &formatTag()
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([biu])>"));
    return tag;
}

// A question is plain text: the format of a marker in bold, say, must not leave its tags.
QString plainQuestion(const QString &question)
{
    return QString(question).remove(formatTag()).trimmed();
}

// The markers cut through the formatting of the text, so a part may start with the closing
// tag of a marker and end with the opening tag of the next one: closing tags without their
// opening one go, opening tags left open are closed, and tags around nothing go.
QString balancedAnswer(const QString &answer)
{
    QString balanced;
    QStringList open;
    int from = 0;
    QRegularExpressionMatchIterator tags = formatTag().globalMatch(answer);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        balanced += answer.mid(from, tag.capturedStart() - from);
        from = tag.capturedEnd();
        const QString name = tag.captured(2);
        if (tag.captured(1).isEmpty()) {
            open.append(name);
            balanced += tag.captured();
        } else if (open.contains(name)) {
            open.removeAt(open.lastIndexOf(name));
            balanced += tag.captured();
        }
    }
    balanced += answer.mid(from);
    while (!open.isEmpty())
        balanced += QStringLiteral("</%1>").arg(open.takeLast());
    // A pair right after a "<" keeps that "<" from starting a tag (AnswerMarkup::keepLiteral).
    static const QRegularExpression empty(QStringLiteral("(?<!<)<([biu])>(\\s*)</\\1>"));
    int length = -1;
    while (length != balanced.size()) {
        length = balanced.size();
        balanced.replace(empty, QStringLiteral("\\2"));
    }
    balanced = balanced.trimmed();
    return balanced.isEmpty() ? balanced : AnswerMarkup::wrapInPreWrapBody(balanced);
}
} // namespace

QVariantList parse(const QString &markedText, const QString &questionMarker, const QString &answerMarker,
                   bool singleQuestion, TextKind kind)
{
    if (markedText.isEmpty()) {
        qCDebug(lcFileImport) << "No question found - empty text!";
        return {};
    }
    // A plain text is stored so that none of its characters is read as a tag later (even
    // one that starts as a stored form does); a reader's markup is stored as it is.
    const bool storedForm = kind == TextKind::StoredMarkup;
    const bool storedPlain = storedForm && QuestionAnswer::isPlainText(markedText);
    if (singleQuestion) {
        const QString labelText = storedForm ? AnswerMarkup::contentText(markedText) : markedText;
        const QString label = labelText.size() <= labelLength ? labelText
                                                              : labelText.left(labelLength) + QStringLiteral("...");
        return {pair(label, storedForm ? markedText : QuestionAnswer::storedPlainText(markedText))};
    }
    if (questionMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Question marker is empty!";
        return {};
    }
    if (answerMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Answer marker is empty!";
        return {};
    }
    // Text read from RTF and DOCX files comes as stored markup; each answer is stored on its own.
    const bool markup = storedForm && !storedPlain;
    const QString text = storedPlain ? AnswerMarkup::contentText(markedText)
                                     : markup ? AnswerMarkup::stripPreWrapBody(markedText) : markedText;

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
        QString question = text.mid(questionStart, a - questionStart).trimmed();
        const int answerStart = a + answerMarker.size();
        const int next = text.indexOf(questionMarker, answerStart);
        QString answer = text.mid(answerStart, next < 0 ? -1 : next - answerStart).trimmed();
        if (markup) {
            question = plainQuestion(question);
            answer = balancedAnswer(answer);
        } else {
            answer = QuestionAnswer::storedPlainText(answer);
        }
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
