#pragma once

#include "filemanipulationcommand.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Question;

// Adds one source from the question and answer pairs that a text import found (maps with
// "question" and "answer"), with the questions the project lacks and an answer of the new
// source to every question. In a free-flow project only the first pair's answer is used, on
// the project's stored question.
class ImportSourceCommand : public FileManipulationCommand
{
public:
    ImportSourceCommand(const QString &sourceTitle, const QVariantList &pairs, BZXFile *file, QUndoCommand *parent);

    int sourceId() const { return m_sourceId; }

    // The stored questions in question order.
    static QList<Question> storedQuestions();
    // The order number after the largest of the project's questions.
    static int nextQuestionOrder(BZXFile *file);
    // Adds a question (as a child of parent, and to the list) for each text that the list
    // holds fewer times than the texts do, with order numbers from firstOrder on.
    static void addMissingQuestions(const QStringList &texts, int firstOrder, BZXFile *file, QUndoCommand *parent,
                                    QList<Question> &questions);

private:
    void buildFreeFlow(const QString &sourceTitle, const QVariantList &pairs);
    void buildQuestionsAndAnswers(const QString &sourceTitle, const QVariantList &pairs);
    void addSource(const QString &title);

    int m_sourceId = 0;
};
