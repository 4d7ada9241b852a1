#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QRecursiveMutex>

// Lets an undo command that changes many records at once hold back the per-record
// signals and model refreshes while it runs, and announce its end with one signal.
// Commands open and close batches; the store and the list models ask whether they may
// emit or refresh. Every field is read and written under one recursive mutex, and every
// signal is emitted after that mutex is released, so a slot connected directly may take
// its own locks (a model's mutex) without risking a lock-order deadlock with the store.
// The flags change at once; the finished signals of a batch ended inside an undo step wait
// for the step's commit (DeferredSignals), since their receivers reload from the file.
// The start of a zelbi batch is announced at once: it warns of changes still to come.
class BatchOperationManager : public QObject
{
    Q_OBJECT

public:
    explicit BatchOperationManager(QObject *parent = nullptr);

    // For callers that need several of the reads below to agree with each other. Release
    // it before calling an end method, or that method's signal is emitted under it.
    QRecursiveMutex *mutex() { return &m_mutex; }

    bool mayEmitFor(int sourceId, int questionId) const;
    bool isIdle() const;

    bool zelbisBatchActive() const;
    bool metadataBatchActive() const;
    bool sourcesBatchActive() const;

    // Each answer (source, question) pair is listed once however often it is begun; ending
    // a pair that is not listed does nothing.
    void beginEditAnswer(int sourceId, int questionId);
    void endEditAnswer(int sourceId, int questionId);
    void beginHighlightsBatch(int sourceId, int questionId);
    void endHighlightsBatch(int sourceId, int questionId);

    // A begin sets its flag when clear and an end clears it when set; each returns whether
    // it changed the flag. Only a change emits, so nested commands announce one batch.
    bool beginZelbisBatch();
    bool endZelbisBatch();
    bool beginMetadataBatch();
    bool endMetadataBatch();
    bool beginSourcesBatch();
    bool endSourcesBatch();

signals:
    void highlightsBatchUpdateFinished(int sourceId, int questionId);
    void editAnswerFinished(int sourceId, int questionId);
    void aboutToBatchUpdateZelbis();
    void batchUpdateZelbisFinished();
    void metadataBatchUpdateFinished();
    void sourcesBatchUpdateFinished();

private:
    using Pair = QPair<int, int>;

    bool hasEditAnswerBatch(const Pair &pair) const { return m_editAnswerPairs.contains(pair); }
    bool hasHighlightsBatch(const Pair &pair) const { return m_highlightsBatchPairs.contains(pair); }
    bool setFlag(bool &flag, bool value);
    void addPair(QList<Pair> &pairs, const Pair &pair);
    bool removePair(QList<Pair> &pairs, const Pair &pair);

    mutable QRecursiveMutex m_mutex;
    QList<Pair> m_editAnswerPairs;
    QList<Pair> m_highlightsBatchPairs;
    bool m_zelbisBatchActive = false;
    bool m_metadataBatchActive = false;
    bool m_sourcesBatchActive = false;
};
