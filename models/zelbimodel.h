#pragma once

#include "highlight.h"
#include "imodellist.h"
#include "keyvariantvaluemodellist.h"
#include "sharedmodelaccess.h"
#include "zelbi.h"

#include <QAtomicInt>
#include <QHash>
#include <QSet>

class QThreadPool;

// All zelbis of the open project, with each zelbi's highlight count and the display scale
// derived from it, the hierarchy questions of the canvas, and its two visibility filters.
// The project store fills it; it loads nothing itself when a project opens.
class ZelbiModel : public IModelList<Zelbi, int, ZelbiField, ZelbiModelAccess>,
                   public KeyVariantValueModelListCallback<int>
{
    Q_OBJECT

public:
    static const int HighlightsCountRole;
    static const int ScaleRole;
    static const int HasChildrenRole;

    explicit ZelbiModel(QObject *parent = nullptr);
    ~ZelbiModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setList(const QList<Zelbi> &records) override;
    void onModelsChanged() override;
    void onModelUpdated(int row, const Zelbi &record, const QVector<int> &roles) override;

    void refreshHighlightsCount();
    void setFilterApplied(bool applied) override;
    void filterByTitle(const QString &text) override;
    void setZelbiFilterFlag(int zelbiId, bool visible) override;
    bool canReparent(int zelbiId, int newParentId) const override;
    bool hasChildren(const Zelbi &zelbi) const;
    bool hasGrandchildren(const Zelbi &zelbi) const;
    bool hasValidParent(const Zelbi &zelbi) const;
    QList<Zelbi> childrenOf(int parentId) const;
    QList<Zelbi> childrenOf(const Zelbi &parent) const override;
    QVariant highlightsCount(int zelbiId, const QVariant &defaultValue) const override;
    int maxCount() const;
    bool isFilterApplied() const;

    void dataReady(KeyVariantValueModelList<int> *list) override;

signals:
    void zelbiColorChanged(const Zelbi &zelbi);
    void highlightsChanged();

public slots:
    void onHighlightsChanged();
    void onEditAnswerEnd(int sourceId, int questionId);

private:
    void onZelbisBatchFinished();
    void onHighlightSavedOrDeleted(const Highlight &highlight);
    bool mayRefreshCounts() const;
    void refreshCountOf(int zelbiId);
    static bool hasChildrenIn(const QList<Zelbi> &list, const Zelbi &zelbi);

    QThreadPool *m_pool;
    KeyVariantValueModelList<int> *m_counts;
    // Set while a count refresh waits for the pool: it will read every change made until it
    // starts, so edits meanwhile need no refresh of their own.
    QAtomicInt m_countRefreshQueued = 0;
    // Zelbis whose own count is asked for and not yet being read (under the list's lock).
    QSet<int> m_zelbisAwaitingCount;
    int m_maxCount = 1;
    // The counts the views were last told of, by zelbi id. A refresh after one coding tells
    // them of the one row whose count changed: every row's notification reaches every
    // circle's ring of children, each of which filters all zelbis again.
    QHash<int, int> m_shownCounts;
    bool m_filterApplied = false;
};
