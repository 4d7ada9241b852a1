#include "importsourcecommand.h"

#include "addanswercommand.h"
#include "addquestioncommand.h"
#include "addsourcecommand.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "question.h"
#include "questionmodel.h"

#include <QHash>

#include <algorithm>

namespace {
QString pairText(const QVariant &pair, const QString &key)
{
    return pair.toMap().value(key).toString();
}
} // namespace

ImportSourceCommand::ImportSourceCommand(const QString &sourceTitle, const QVariantList &pairs, BZXFile *file,
                                         QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    if (pairs.isEmpty() || !file) {
        invalidate();
        return;
    }
    if (file->singleQuestionMode())
        buildFreeFlow(sourceTitle, pairs);
    else
        buildQuestionsAndAnswers(sourceTitle, pairs);
}

QList<Question> ImportSourceCommand::storedQuestions()
{
    QList<Question> questions = Question::findAll();
    std::stable_sort(questions.begin(), questions.end(), [](const Question &a, const Question &b) {
        return a.questionOrder() < b.questionOrder();
    });
    return questions;
}

int ImportSourceCommand::nextQuestionOrder(BZXFile *file)
{
    const auto *model = file ? dynamic_cast<const QuestionModel *>(file->questionModelAccess()) : nullptr;
    return model ? model->nextOrder() : 1;
}

void ImportSourceCommand::addMissingQuestions(const QStringList &texts, int firstOrder, BZXFile *file,
                                              QUndoCommand *parent, QList<Question> &questions)
{
    QStringList missing = texts;
    for (const Question &question : qAsConst(questions))
        missing.removeOne(question.question());
    int order = firstOrder;
    for (const QString &text : qAsConst(missing)) {
        Question question;
        question.setQuestionId(IdManager::instance().nextQuestionId());
        question.setQuestion(text);
        question.setQuestionOrder(order++);
        new AddQuestionCommand(question, file, parent);
        questions.append(question);
    }
}

void ImportSourceCommand::buildFreeFlow(const QString &sourceTitle, const QVariantList &pairs)
{
    // The stored question, not the largest id ever handed out: after an undone import that
    // added questions, that id names a deleted question and the text would be invisible.
    const QList<Question> questions = storedQuestions();
    if (questions.isEmpty() || questions.first().questionId() < 1) {
        invalidate();
        return;
    }
    addSource(sourceTitle);
    QuestionAnswer answer = AddAnswerCommand::blankAnswer(m_sourceId, questions.first().questionId());
    answer.setAnswer(pairText(pairs.first(), QStringLiteral("answer")));
    new AddAnswerCommand(answer, file(), this);
}

void ImportSourceCommand::buildQuestionsAndAnswers(const QString &sourceTitle, const QVariantList &pairs)
{
    addSource(sourceTitle);

    QStringList questionTexts;
    QStringList answerTexts;
    for (const QVariant &pair : pairs) {
        const QString question = pairText(pair, QStringLiteral("question"));
        if (question.isEmpty())
            continue;
        questionTexts.append(question);
        answerTexts.append(pairText(pair, QStringLiteral("answer")));
    }

    QList<Question> questions = storedQuestions();
    addMissingQuestions(questionTexts, nextQuestionOrder(file()), file(), this, questions);

    // A question asked twice in one text is answered twice: its n-th occurrence goes to the
    // n-th question of that text, added above when the project had fewer.
    QList<Question> unanswered = questions;
    QHash<QString, int> seen;
    for (int i = 0; i < questionTexts.size(); ++i) {
        const QString &text = questionTexts.at(i);
        int skip = seen[text]++;
        for (const Question &question : qAsConst(questions)) {
            if (question.question() != text || skip-- > 0)
                continue;
            QuestionAnswer answer = AddAnswerCommand::blankAnswer(m_sourceId, question.questionId());
            answer.setAnswer(answerTexts.at(i));
            new AddAnswerCommand(answer, file(), this);
            unanswered.erase(std::remove_if(unanswered.begin(), unanswered.end(),
                                            [&](const Question &q) { return q.questionId() == question.questionId(); }),
                             unanswered.end());
            break;
        }
    }
    for (const Question &question : qAsConst(unanswered))
        new AddAnswerCommand(AddAnswerCommand::blankAnswer(m_sourceId, question.questionId()), file(), this);
}

void ImportSourceCommand::addSource(const QString &title)
{
    m_sourceId = IdManager::instance().nextSourceId();
    Source source;
    source.setSourceId(m_sourceId);
    source.setTitle(title);
    new AddSourceCommand(source, file(), false, this);
}
