#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVariant>
#include <QVariantList>

class SourceModel;

// The sources panel's view of the project's sources: filtered by title and sorted by one
// of eight modes. Until a mode is first set it keeps the source model's order.
class SourceProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    Q_PROPERTY(int globalPercentageCoded READ globalPercentageCoded NOTIFY globalPercentageCodedChanged)
    // Whether the rows are the open project's sources: false from an open until they have
    // been read, even when there are none. Until then a source missing here may exist.
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    explicit SourceProxyModel(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    int sortMode() const { return m_sortMode; }
    void setSortMode(int mode);
    int globalPercentageCoded() const;
    bool isLoaded() const;

    // The modes as IntKeyStringValuePair values, keys 0 to 7 in order.
    Q_INVOKABLE QVariantList getSortModes() const;
    // Invalid for a row out of range or a name that is not a role.
    Q_INVOKABLE QVariant get(int index, const QByteArray &roleName) const;

    // The role a mode sorts by; odd modes sort descending.
    static int sortRoleOfMode(int mode);

signals:
    void countChanged();
    void sortModeChanged();
    void globalPercentageCodedChanged();
    // Also after every load of the rows, loaded before or not.
    void loadedChanged();

private:
    QPointer<SourceModel> m_sources;
    int m_sortMode = 0;
};
