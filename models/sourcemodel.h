#pragma once

#include "highlight.h"
#include "imodellist.h"
#include "question.h"
#include "sharedmodelaccess.h"
#include "source.h"

#include <QHash>
#include <QMutex>
#include <QSet>

class QThreadPool;
class QTimer;
class QuestionAnswerMainModel;

// The sources of the open project, in load order with new sources appended, with the share
// of each source's answer text that is coded. Emptied when the project closes; a sources
// batch holds back reloads until its end, which reloads.
//
// The coding figures are computed on the model's own one-thread pool, since they read
// every question and highlight of the project, and handed back to the GUI thread, which
// alone writes them and announces them; a result computed for a project that has since
// been closed or replaced is dropped.
class SourceModel : public IModelList<Source, int, SourceField, SourceModelAccess>
{
    Q_OBJECT
    Q_PROPERTY(int globalPercentageCoded READ globalPercentageCoded NOTIFY globalPercentageCodedChanged)

public:
    // After the last field role, so the proxies can name them in static tables.
    static constexpr int GlobalPercentageCodedRole = static_cast<int>(SourceField::Timestamp) + 1;
    static constexpr int SourcePercentageCodedRole = static_cast<int>(SourceField::Timestamp) + 2;

    explicit SourceModel(QObject *parent = nullptr);
    ~SourceModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetch() const override;
    void onFileClosed() override;
    void onFileOpened() override;
    void onModelUpdated(int row, const Source &record, const QVector<int> &roles) override;
    // Every new list, loaded on open or after a sources batch, is given its figures.
    void setList(const QList<Source> &records) override;

    int globalPercentageCoded() const;
    // The source's coded share of its answer text in whole per cent, truncated; 0 for a
    // source without answer text.
    int percentageCoded(int sourceId) const;

    // Characters covered by at least one of the highlights, which all belong to one answer.
    static int codedLength(QList<Highlight> highlights);
    // Summed over the questions: the highlights of different answers never overlap.
    static int codedCharactersOfSource(int sourceId, const QList<Question> &questions);

signals:
    void dataFetched(const QList<Source> &data);
    void globalPercentageCodedChanged();
    // Carries the updated record; QML handlers read it as "model".
    void modelUpdated(const Source &model);

public slots:
    void refreshAsync();
    void updateAllCodingStatsAsync();
    void delayedUpdateAllCodingStatsAsync();
    void onHighlightDeletedOrUpdated(const Highlight &highlight);

private:
    QuestionAnswerMainModel *answersModel() const;
    // Figures are computed only for the project this model was opened for, and only while
    // it is still open; a task scheduled for it does not start on a later project.
    bool isOpenedProjectCurrent() const;
    void startStatsTask(const std::function<void()> &task);
    // Pool tasks; each hands its figures to the GUI thread.
    void refreshTask();
    void updateAllCodingStats(const QList<Source> &sources, bool notify);
    void updateCodingStatsOfSource(int sourceId);
    // GUI thread.
    void applyAllCodingStats(const QHash<int, int> &textLengths, const QHash<int, int> &codedCharacters,
                             bool notify);
    void applyCodingStatsOfSource(int sourceId, int codedCharacters);
    void updateGlobalPercentage();
    int globalPercentage() const;

    // Guards the figures, which the GUI thread writes and any thread may read.
    mutable QMutex m_statsMutex;
    QHash<int, int> m_codedCharactersPerSource;
    QHash<int, int> m_textLengthPerSource;
    // Sources whose figure is asked for and not yet being computed.
    QSet<int> m_sourcesAwaitingStats;
    QThreadPool *m_pool;
    int m_totalTextLength = 0;
    int m_globalPercentageCoded = 0;
    bool m_pendingCodingStatsUpdate = false;
    bool m_answersConnected = false;
    quint64 m_openedGeneration = 0;
    QTimer *m_delayTimer = nullptr;
};
