#pragma once

#include "baseproxymodel.h"

#include <QHash>
#include <QList>

class ZelbiModel;

// Every zelbi with the number of places where its highlights overlap those of a chosen
// zelbi, most overlapping first. The counts take one query per zelbi, so they are
// computed on the project store's worker pool and handed back to the model's thread.
class ZelbiOverlapModel : public BaseProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId NOTIFY zelbiIdChanged)

public:
    static const int OverlapsRole;
    static const int OverlapFactorRole;

    explicit ZelbiOverlapModel(QObject *parent = nullptr);

    int zelbiId() const { return m_zelbiId; }
    void setZelbiId(int id);
    int maxOverlap() const { return m_maxOverlap; }

    // The angular step that spreads the zelbis sharing this count around the chosen one.
    Q_INVOKABLE int getAngleForOverlap(int overlap) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void zelbiIdChanged();
    void newAsyncResultComputed();

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void computeOverlaps();
    void applyResult(const QHash<int, int> &overlaps, int maxOverlap);
    int keyAtSourceRow(int sourceRow) const;

    ZelbiModel *m_source;
    QHash<int, int> m_overlaps;
    int m_zelbiId = -1;
    int m_maxOverlap = 0;
};
