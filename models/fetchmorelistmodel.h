#pragma once

#include <QAbstractListModel>
#include <QPointer>

// A window on another model: its first rows, growing in steps when the view asks for
// more, so that a long list creates its delegates a batch at a time. It follows only its
// source's resets; after one the window shrinks back to the first step.
class FetchMoreListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)

public:
    static const int InitialRows;
    static const int FetchRows;

    explicit FetchMoreListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QAbstractItemModel *sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel *model);

    // Views ask for more only through these, once the shown delegates are complete.
    using QAbstractListModel::canFetchMore;
    using QAbstractListModel::fetchMore;
    Q_INVOKABLE bool canFetchMore() const;
    Q_INVOKABLE void fetchMore();

signals:
    void sourceModelChanged();

private:
    int initialCount() const;
    void onSourceReset();
    void onSourceDestroyed();

    QPointer<QAbstractItemModel> m_source;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_destroyedConnection;
    int m_count = 0;
};
