#pragma once

#include "questionanswermodelbase.h"

#include <QHash>

// All answers of the open project: look-ups by source and question, excerpts for search
// results and the text lengths behind the coding figures. Kept across a project close
// until the next project's load replaces it.
class QuestionAnswerMainModel : public QuestionAnswerModelBase
{
    Q_OBJECT

public:
    QuestionAnswerMainModel(QuestionModel *questions, QObject *parent = nullptr);
    ~QuestionAnswerMainModel() override;

    void onFileOpened() override;
    void onModelAdded(int row, const QuestionAnswer &record) override;
    void onModelUpdated(int row, const QuestionAnswer &record, const QVector<int> &roles) override;

    QuestionAnswer answer(int sourceId, int questionId) const override;
    QList<QuestionAnswer> answersOfSource(int sourceId) const override;
    // Summed shown text lengths of each source's answers.
    QHash<int, int> textLengthPerSource() const;
    // The length of the text the user sees: the stored markup without the body wrapper and
    // the formatting tags, in the positions highlights count in.
    static int shownTextLength(const QuestionAnswer &answer);
    // The answer cut to [from, to); with convert, the positions are text positions and are
    // mapped to stored positions around the markup first.
    QuestionAnswer answerFragment(int sourceId, int questionId, int from, int to, bool convert) const override;
    QuestionAnswer answerFragmentFor(const Source &source, const Question &question, int from, int to) const;
    QuestionAnswer itemById(int answerId) const override;
    QList<QuestionAnswer> list() const;

signals:
    void dataFetched(const QList<QuestionAnswer> &data);
    void modelAdded(const QuestionAnswer &model);
    // Carries the updated record; QML handlers read it as "model".
    void modelUpdated(const QuestionAnswer &model);

public slots:
    void refreshAsync();
};
