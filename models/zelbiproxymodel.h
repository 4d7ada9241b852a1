#pragma once

#include "baseproxymodelwithmanualsortorder.h"
#include "zelbimodel.h"

// The zelbis with one parent (the top level by default), in the zelbi model's order until
// a sort type or the manual order is chosen. Every zelbi list on the canvas and in the
// tree views reads the project's zelbis through one of these.
class ZelbiProxyModel : public BaseProxyModelWithManualSortOrder<ZelbiModel, Zelbi>
{
    Q_OBJECT
    Q_PROPERTY(int parentZelbiId READ parentZelbiId WRITE setParentZelbiId NOTIFY parentZelbiIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)

public:
    // Bit 0 is the direction (set: descending); bits 2 to 4 choose the sort role.
    enum SortType {
        NoSort = 0,
        ManualSort = 2,
        ByTitle = 4,
        ByTitleAscending = ByTitle,
        ByTitleDescending = 5,
        ByTimestamp = 8,
        ByTimestampAscending = ByTimestamp,
        ByTimestampDescending = 9,
        ByNumberOfHighlights = 16,
        ByNumberOfHighlightsAscending = ByNumberOfHighlights,
        ByNumberOfHighlightsDescending = 17,
    };
    Q_ENUM(SortType)

    explicit ZelbiProxyModel(QObject *parent = nullptr);

    int parentZelbiId() const { return m_parentZelbiId; }
    void setParentZelbiId(int id);
    int count() const { return rowCount(); }
    int sortType() const { return m_sortType; }
    void setSortType(int type);

    Q_INVOKABLE void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void parentZelbiIdChanged();
    void countChanged();
    void sortTypeChanged();

public slots:
    // Kept for the batch signals: a zelbi batch needs nothing of the proxy.
    void onSourceModelBatchUpdateBegin();
    void onSourceModelBatchUpdateFinished();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_parentZelbiId = -1;
    int m_sortType = NoSort;
};
