#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QVariantList>

// A list of arbitrary values (maps, strings, numbers) that QML sets and edits with
// list-like operations; each row's value is its modelData. Items compare with QVariant
// equality.
class VariantListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString itemIdField READ itemIdField WRITE setItemIdField NOTIFY itemIdFieldChanged)
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(bool duplicatesAllowed READ duplicatesAllowed WRITE setDuplicatesAllowed NOTIFY duplicatesAllowedChanged)
    Q_PROPERTY(bool dummy READ dummy WRITE setDummy NOTIFY dummyChanged)
    Q_PROPERTY(bool simplifiedItemManagement READ simplifiedItemManagement WRITE setSimplifiedItemManagement NOTIFY
                       simplifiedItemManagementChanged)

public:
    static const int ModelDataRole;

    explicit VariantListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return m_items.size(); }
    QString itemIdField() const { return m_itemIdField; }
    void setItemIdField(const QString &field);
    QVariantList items() const { return m_items; }
    // Outside the simplified mode rows are matched by position: the common rows keep
    // their delegates and only the tail is inserted or removed. The simplified mode
    // resets the model instead.
    void setItems(const QVariantList &items);
    bool duplicatesAllowed() const { return m_duplicatesAllowed; }
    void setDuplicatesAllowed(bool allowed);
    bool dummy() const { return m_dummy; }
    void setDummy(bool dummy);
    bool simplifiedItemManagement() const { return m_simplifiedItemManagement; }
    void setSimplifiedItemManagement(bool simplified);

    Q_INVOKABLE void toggleDummy();
    Q_INVOKABLE void notifyItemChanged(const QVariant &item);
    Q_INVOKABLE void append(const QVariant &item);
    Q_INVOKABLE void append(const QVariantList &items);
    // A row outside 0..count is inserted at the nearer end.
    Q_INVOKABLE void insert(int i, const QVariant &item);
    Q_INVOKABLE void insert(int i, const QVariantList &items);
    Q_INVOKABLE void replace(int i, const QVariant &item);
    Q_INVOKABLE void move(int from, int to);
    // Removes the rows of i .. i + count - 1 that exist.
    Q_INVOKABLE void removeAt(int i, int count = 1);
    Q_INVOKABLE QVariant takeAt(int i);
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool remove(const QVariant &item);
    Q_INVOKABLE bool contains(const QVariant &item) const;
    Q_INVOKABLE int indexOf(const QVariant &item, int from = 0) const;
    Q_INVOKABLE int lastIndexOf(const QVariant &item, int from = -1) const;
    Q_INVOKABLE QVariant get(int i) const;

signals:
    void countChanged();
    void itemsChanged();
    void itemIdFieldChanged();
    void duplicatesAllowedChanged();
    void dummyChanged();
    void simplifiedItemManagementChanged();

private:
    void insertItems(int i, const QVariantList &items);
    void emitRowsChanged(int first, int last);

    QVariantList m_items;
    QString m_itemIdField;
    bool m_duplicatesAllowed = false;
    bool m_dummy = false;
    bool m_simplifiedItemManagement = false;
};
