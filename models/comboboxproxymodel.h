#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class DelayedSignalTrigger;

// A drop-down list's model: the source's rows one row lower, under a first entry that
// stands for no choice or a new value, shown in italics. Source changes are not passed on
// row by row: the proxy resets itself once the source has been quiet for 200 ms.
//
// The row count is the one taken at the last reset, so views are never told of fewer or
// more rows than they can ask for; a row that has left the source meanwhile reads as
// invalid until the reset.
class ComboBoxProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString dummyEntryText READ dummyEntryText WRITE setDummyEntryText NOTIFY dummyEntryTextChanged)

public:
    static const int ResetDelayMs = 200;

    explicit ComboBoxProxyModel(const QString &dummyEntryText, QObject *parent = nullptr);

    QString dummyEntryText() const { return m_dummyEntryText; }
    void setDummyEntryText(const QString &text);

    // Every role of the row, keyed by role name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int index) const;
    // get() of every row, the first entry included.
    Q_INVOKABLE QVariantList getAllItems() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The first entry is there even when the source has no rows.
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

signals:
    void dummyEntryTextChanged();

private:
    void resetFromSource();
    int sourceRows() const;

    QString m_dummyEntryText;
    DelayedSignalTrigger *m_trigger;
    QList<QMetaObject::Connection> m_sourceConnections;
    int m_rowCount = 1;
};
